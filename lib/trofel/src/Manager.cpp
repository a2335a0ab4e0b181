/*
 * Holds each profile's achievement records in memory and mirrors them to one store file. load
 * fills the profile map, from the older folder or the store file, and the delegate's values come
 * in through updateAchievement and updateAllAchievements. Creating, selecting, deleting and
 * resetting end in save, which writes the whole map and only then queues changed records for
 * sending. The map owns the records and pendingSend merely borrows some, so it is emptied before
 * those records are deleted. Other threads may only add to the mutex-guarded result queue, which
 * update drains. Nothing is saved or looked up until ids are registered.
 */
#include "trofel/Manager.h"

#include <cmath>
#include <vector>

#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "trofel/Achievement.h"
#include "trofel/Delegate.h"
#include "trofel/trofel.h"

namespace trofel
{
	// In declaration order: the values are numbered from 0.
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::Connected("Connected");
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::Disconnected("Disconnected");
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::ConnectionFailed("ConnectionFailed");
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::Received("Received");
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::ReceiveFailed("ReceiveFailed");
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::Sent("Sent");
	const Manager::OnlineResult::Type Manager::OnlineResult::Type::SendFailed("SendFailed");

	namespace
	{
		// Smaller moves are kept but not reported as news.
		const float reportedMove = 0.0001f;

		// Counts moves in both directions, so a drop kept under allowDecrease is news too. From
		// 0.5 to 0.50005 is a move of 0.00005 and gives false; from 0.5 to 0.6 gives true.
		bool movedEnough(float before, float after)
		{
			return std::fabs(after - before) >= reportedMove;
		}

		// Kept-aside copies of the store beyond this many replace the last name.
		constexpr int maxKeptAside = 100;

		// The whole file, or false with the reason when it cannot be read. The size is asked first, so
		// a huge file is never opened.
		bool readFile(const dstr& filename, std::vector<unsigned char>& bytes, dstr& error)
		{
			int64_t listed = dorvik::File::getInfo(filename).size;
			if (listed > store::maxFileSize)
			{
				error = dorvik::format("its size %lld is out of range", (long long)listed);
				return false;
			}
			try
			{
				dorvik::File file;
				file.open(filename, dorvik::FileBase::AccessMode::Read);
				// Asked again on the opened file, because it can have grown or been replaced since
				// the first look. Exactly 1048576 bytes still pass, and the limit keeps the cast
				// to int below in range.
				int64_t size = file.size();
				if (size < 0 || size > store::maxFileSize)
				{
					error = dorvik::format("its size %lld is out of range", (long long)size);
					return false;
				}
				bytes.resize((size_t)size);
				// An empty file skips the read and counts as success with no bytes; store::read
				// then refuses it because the magic is absent.
				int got = (size > 0 ? file.readRaw(bytes.data(), (int)size) : 0);
				file.close();
				if (got != (int)size)
				{
					error = dorvik::format("only %d of %lld bytes could be read", got, (long long)size);
					return false;
				}
				return true;
			}
			catch (const dorvik::_Exception& exception)
			{
				error = exception.getMessage();
				return false;
			}
		}
		// Moves the file to the first free name of "<name>.bad", "<name>.bad.2" …, so an earlier copy kept
		// aside stays; the name it went to, or "" when it could not be moved.
		dstr keepAside(const dstr& filename)
		{
			dstr target = filename + ".bad";
			// Starts at 2 because the first name has no number. With ".bad" and ".bad.2" taken,
			// the loop stops at ".bad.3"; a folder of that name counts as taken. When everything
			// up to ".bad.99" is taken, ".bad.100" is used without checking whether it is free.
			for (int i = 2; i <= maxKeptAside && (dorvik::File::exists(target, true) || dorvik::Dir::exists(target)); ++i)
			{
				target = dorvik::format("%s.bad.%d", filename.c_str(), i);
			}
			return dorvik::File::move(filename, target) ? target : dstr();
		}
	} // namespace

	Manager::Manager(const dstr& path, Delegate* delegate) : path(path), delegate(delegate) {}

	Manager::~Manager()
	{
		// Virtual calls made here stop at this class, since the derived part is already gone: a
		// derived manager's own save or send does not run. Saving comes first because it still
		// reads the records deleted below.
		this->save();
		this->pendingSend.clear();
		store::deleteRecords(this->profiles);
	}

	bool Manager::isConnected() const
	{
		return this->connected;
	}

	bool Manager::hasReservedCapability1() const
	{
		return false;
	}

	bool Manager::hasReservedCapability2() const
	{
		return false;
	}

	// Chooses between two modes: an override that returns false makes creating, selecting and
	// deleting refuse, and _setupGenericProfile supplies a single profile instead.
	bool Manager::hasProfileSupport() const
	{
		return true;
	}

	bool Manager::hasOnlineSupport() const
	{
		return false;
	}

	void Manager::resetAchievements()
	{
		for (Achievement* record : this->getAchievements())
		{
			// The field is written directly, because setProgress keeps the higher value unless
			// decreases are allowed. Records already at 0 are skipped so that they are not marked
			// changed for nothing.
			if (record->progress != 0.0f)
			{
				record->progress = 0.0f;
				record->changed = true;
			}
		}
		this->save();
	}

	bool Manager::showNativeGui()
	{
		dlog::warnf(logTag, "The achievement system '%s' does not have a native GUI!", this->name.c_str());
		return false;
	}

	bool Manager::connect()
	{
		dlog::warnf(logTag, "The achievement system '%s' does not have online support!", this->name.c_str());
		return false;
	}

	// Progress that was not saved is lost, since _clear deletes every record before the store is
	// read. A missing store is no failure: the manager then counts as loaded, with no profiles.
	bool Manager::load()
	{
		this->_clear();
		this->_readStore();
		this->loaded = true;
		dlog::write(logTag, "Achievements loaded successfully.");
		this->_setupGenericProfile();
		if (this->isConnected())
		{
			this->_onOnlineReady();
		}
		return true;
	}

	bool Manager::save()
	{
		if (this->registeredIds.size() == 0)
		{
			dlog::debug(logTag, "Not saving achievements, none registered.");
			return false;
		}
		// Before a first profile, or between loading and selecting one, there is nothing to queue and
		// nothing has failed: the shut-down of a game that never got a profile saves through here.
		bool selected = !this->selectedProfile.empty() && this->profiles.hasKey(this->selectedProfile);
		// Collected before writing, because _writeStore clears the changed flags on success.
		darray<Achievement*> changed = (selected ? this->getChangedAchievements() : darray<Achievement*>());
		// An empty map with a store on disk goes on: that is how deleting the last profile reaches
		// the file. With neither, this returns quietly instead of running into the warning below.
		if (this->profiles.size() == 0 && !dorvik::File::exists(this->_storeFilename()))
		{
			dlog::debug(logTag, "Not saving achievements, no profiles.");
			return false;
		}
		if (!this->_writeStore())
		{
			dlog::warn(logTag, "Achievements could not be saved!");
			return false;
		}
		dlog::write(logTag, "Achievements saved successfully.");
		// Reached only after a successful write; after a failed one the flags stay set and the
		// next save collects the same records. Duplicates arise when a record still waits from an
		// earlier save, as it can while the service is not connected.
		this->pendingSend.add(changed);
		this->pendingSend.removeDuplicates();
		this->send();
		return true;
	}

	// Connection and receive results are reported one by one, while send results are gathered into
	// at most one onSent and one onSendFailed call after the loop. Results that arrive meanwhile
	// wait for the next call.
	void Manager::update(float timeDelta)
	{
		(void)timeDelta;
		using Type = OnlineResult::Type;
		darray<OnlineResult> results;
		{
			// Held only while the list is taken over, so the delegate's code below runs without
			// the lock and other threads can go on queueing.
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			results = std::move(this->onlineResults);
			this->onlineResults.clear();
		}
		darray<dstr> sentIds;
		darray<dstr> failedIds;
		dstr failedMessage;
		bool sendAgain = false;
		for (const OnlineResult& result : results)
		{
			if (result.type == Type::Connected)
			{
				dlog::write(logTag, "Connected to achievement service");
				if (this->delegate != nullptr)
				{
					this->delegate->onConnected();
				}
				// Before load has run the hook is skipped here; load calls it itself when the
				// connection is already there.
				if (this->loaded)
				{
					this->_onOnlineReady();
				}
			}
			else if (result.type == Type::Disconnected)
			{
				dlog::write(logTag, "Disconnected from achievement service");
				if (this->delegate != nullptr)
				{
					this->delegate->onDisconnected();
				}
			}
			else if (result.type == Type::ConnectionFailed)
			{
				dlog::error(logTag, "Failed connecting to achievement service: " + result.message);
				if (this->delegate != nullptr)
				{
					this->delegate->onConnectionFailed(result.message);
				}
			}
			else if (result.type == Type::Received)
			{
				dlog::write(logTag, "Received online achievements: " + dstr((int)result.achievements.size()));
				for (const auto& [id, received] : result.achievements)
				{
					// Matched against the profile selected now. An unknown id, or no selected
					// profile, gives null and an error line, and the remaining ids are still
					// handled.
					Achievement* record = this->getAchievement(id);
					if (record == nullptr)
					{
						continue;
					}
					// Local 0.8 against received 0.5 queues the local record for sending. Local
					// 0.4 against received 0.9 becomes 0.9, unless received progress is ignored,
					// and then nothing happens. Equal values take the second branch too, where
					// setProgress leaves the record as it is.
					if (record->progress > received)
					{
						this->_queueForSending(record);
						sendAgain = true;
					}
					else if (!this->ignoreReceivedProgress)
					{
						this->_applyProgress(record, received);
						sendAgain = true;
					}
				}
				if (this->delegate != nullptr)
				{
					this->delegate->onReceived();
				}
			}
			else if (result.type == Type::ReceiveFailed)
			{
				dlog::error(logTag, "Failed receiving online achievements from achievement service: " + result.message);
				if (this->delegate != nullptr)
				{
					this->delegate->onReceiveFailed(result.message);
				}
			}
			else if (result.type == Type::Sent)
			{
				dlog::writef(logTag, "Successfully sent achievement: %s", result.achievementName.c_str());
				sentIds.add(result.achievementName);
			}
			else if (result.type == Type::SendFailed)
			{
				dlog::errorf(logTag, "Failed sending achievement '%s': %s", result.achievementName.c_str(), result.message.c_str());
				failedIds.add(result.achievementName);
				failedMessage = result.message;
			}
		}
		if (this->delegate != nullptr && sentIds.size() > 0)
		{
			this->delegate->onSent(sentIds);
		}
		if (this->delegate != nullptr && failedIds.size() > 0)
		{
			this->delegate->onSendFailed(failedIds, failedMessage);
		}
		if (sendAgain)
		{
			this->send();
		}
	}

	// Decides what becomes of the queue but transmits nothing itself. Without online support the
	// queue is dropped; without a connection it is kept for a later call. True means only that
	// records are waiting.
	bool Manager::send()
	{
		if (!this->hasOnlineSupport())
		{
			dlog::write(logTag, "Not sending achievements, no online support.");
			this->pendingSend.clear();
			return false;
		}
		if (!this->isConnected())
		{
			dlog::write(logTag, "Not sending achievements, online service not connected.");
			return false;
		}
		return this->pendingSend.size() > 0;
	}

	bool Manager::registerAchievements(const darray<dstr>& ids)
	{
		// An empty list counts as not registered, so registering one still leaves room for a later
		// call.
		if (this->registeredIds.size() > 0)
		{
			dlog::error(logTag, "Achievements cannot be registered twice!");
			return false;
		}
		this->registeredIds = ids;
		this->_setupGenericProfile();
		return true;
	}

	void Manager::setTranslationIds(const dmap<dstr, dstr>& map)
	{
		this->translationIds = map;
		dlog::write(logTag, "Setting translation IDs:");
		for (const auto& [id, translated] : this->translationIds)
		{
			dlog::writef(logTag, "%s -> %s", id.c_str(), translated.c_str());
		}
	}

	darray<dstr> Manager::getProfileNames() const
	{
		return this->profiles.keys();
	}

	bool Manager::hasProfile(const dstr& name) const
	{
		if (!this->hasProfileSupport() || name.empty())
		{
			return false;
		}
		return this->profiles.hasKey(name);
	}

	bool Manager::createProfile(const dstr& name)
	{
		if (!this->hasProfileSupport())
		{
			return false;
		}
		if (name.empty())
		{
			dlog::error(logTag, "Cannot create profile with empty name!");
			return false;
		}
		if (this->profiles.hasKey(name))
		{
			dlog::warn(logTag, "Cannot create profile, it already exists: " + name);
			return false;
		}
		darray<Achievement*> records;
		for (const dstr& id : this->registeredIds)
		{
			records.add(new Achievement(id));
		}
		// Ownership of the new records passes to the map here. They start at progress 0 and marked
		// changed, so a successful save below queues them as well.
		this->profiles[name] = records;
		dlog::write(logTag, "Created profile: " + name);
		this->_selectProfile(name);
		this->save();
		return true;
	}

	bool Manager::selectProfile(const dstr& name)
	{
		if (!this->hasProfileSupport())
		{
			return false;
		}
		if (name.empty())
		{
			dlog::error(logTag, "Cannot select profile with empty name!");
			return false;
		}
		if (!this->profiles.hasKey(name))
		{
			dlog::warn(logTag, "Cannot select profile, it does not exist: " + name);
			return false;
		}
		this->_selectProfile(name);
		this->save();
		return true;
	}

	bool Manager::deleteProfile(const dstr& name, const dstr& preferredNext)
	{
		if (!this->hasProfileSupport())
		{
			return false;
		}
		if (name.empty())
		{
			dlog::error(logTag, "Cannot delete profile with empty name!");
			return false;
		}
		if (!this->profiles.hasKey(name))
		{
			dlog::warn(logTag, "Cannot delete profile, it does not exist: " + name);
			return false;
		}
		bool wasSelected = (this->selectedProfile == name);
		if (wasSelected)
		{
			// It holds records of the profile that goes.
			this->pendingSend.clear();
		}
		// The records go first: removing the key alone would drop the only owning pointers and
		// leak them.
		store::deleteRecords(this->profiles[name]);
		this->profiles.removeKey(name);
		dlog::write(logTag, "Deleted profile: " + name);
		if (wasSelected)
		{
			// Asked after the removal, so a preferredNext equal to the deleted name is not found
			// and falls through to the first name. Deleting "Bob" from "Ann", "Bob" and "Cy"
			// without a usable preference selects "Ann".
			if (this->profiles.size() == 0)
			{
				this->_selectProfile("");
			}
			else if (!preferredNext.empty() && this->profiles.hasKey(preferredNext))
			{
				this->_selectProfile(preferredNext);
			}
			else
			{
				this->_selectProfile(this->profiles.begin()->first);
			}
		}
		this->save();
		return true;
	}

	Achievement* Manager::getAchievement(const dstr& id)
	{
		if (this->registeredIds.size() == 0)
		{
			dlog::errorf(logTag, "Cannot get achievement '%s', no achievements registered!", id.c_str());
			return nullptr;
		}
		if (this->profiles.size() == 0)
		{
			dlog::errorf(logTag, "Cannot get achievement '%s', no profiles exist!", id.c_str());
			return nullptr;
		}
		if (this->selectedProfile.empty() || !this->profiles.hasKey(this->selectedProfile))
		{
			dlog::errorf(logTag, "Cannot get achievement '%s', no profile is selected!", id.c_str());
			return nullptr;
		}
		// With a repeated id the first record is returned. The pointer is borrowed and dies with
		// its profile or at the next load.
		for (Achievement* record : this->profiles[this->selectedProfile])
		{
			if (record->id == id)
			{
				return record;
			}
		}
		dlog::errorf(logTag, "Cannot get achievement '%s', there is no such achievement!", id.c_str());
		return nullptr;
	}

	darray<Achievement*> Manager::getAchievements()
	{
		if (this->registeredIds.size() == 0)
		{
			dlog::error(logTag, "Cannot get achievements, none registered!");
			return darray<Achievement*>();
		}
		if (this->profiles.size() == 0)
		{
			dlog::error(logTag, "Cannot get achievements, no profiles exist!");
			return darray<Achievement*>();
		}
		if (this->selectedProfile.empty() || !this->profiles.hasKey(this->selectedProfile))
		{
			dlog::error(logTag, "Cannot get achievements, no profile is selected!");
			return darray<Achievement*>();
		}
		return this->profiles[this->selectedProfile];
	}

	darray<Achievement*> Manager::getChangedAchievements()
	{
		darray<Achievement*> result;
		for (Achievement* record : this->getAchievements())
		{
			if (record->changed)
			{
				result.add(record);
			}
		}
		return result;
	}

	Achievement* Manager::updateAchievement(const dstr& id)
	{
		Achievement* record = this->getAchievement(id);
		if (record == nullptr || this->delegate == nullptr)
		{
			return nullptr;
		}
		// The comparison below uses what the record kept, not what the delegate said: a value
		// refused as a decrease or for not being a number leaves no move to report.
		float before = record->progress;
		this->_applyProgress(record, this->delegate->getProgress(id));
		return movedEnough(before, record->progress) ? record : nullptr;
	}

	darray<Achievement*> Manager::updateAllAchievements()
	{
		darray<Achievement*> result;
		if (this->delegate == nullptr)
		{
			return result;
		}
		// getProgress runs while record pointers are held, so a delegate must not delete this
		// profile or load the store from inside it.
		for (Achievement* record : this->getAchievements())
		{
			float before = record->progress;
			this->_applyProgress(record, this->delegate->getProgress(record->id));
			if (movedEnough(before, record->progress))
			{
				result.add(record);
			}
		}
		return result;
	}

	void Manager::_onOnlineReady() {}

	void Manager::_addOnlineResult(const OnlineResult& result)
	{
		dorvik::Mutex::ScopeLock lock(&this->mutex);
		this->onlineResults.add(result);
	}

	void Manager::_selectProfile(const dstr& name)
	{
		// The queue may hold only records of the selected profile, so it is emptied before the
		// selection moves on.
		this->pendingSend.clear();
		this->selectedProfile = name;
		dlog::write(logTag, "Selected profile: " + name);
		if (name.empty() || !this->profiles.hasKey(name))
		{
			return;
		}
		for (const Achievement* record : this->profiles[name])
		{
			dlog::writef(logTag, "Achievement '%s': %g%%", record->id.c_str(), record->progress * 100.0f);
		}
	}

	// Runs from both load and registerAchievements, so either order works: loading first can leave
	// an empty profile, and registering then fills it. Records that came from the store are kept.
	void Manager::_setupGenericProfile()
	{
		if (this->hasProfileSupport())
		{
			return;
		}
		const dstr generic = "generic";
		darray<Achievement*>& records = this->profiles[generic];
		if (records.size() == 0)
		{
			for (const dstr& id : this->registeredIds)
			{
				records.add(new Achievement(id));
			}
		}
		this->_selectProfile(generic);
	}

	void Manager::_clear()
	{
		// The queue goes first because its pointers refer to the records deleted next. Registered
		// ids and translations outlast this.
		this->pendingSend.clear();
		store::deleteRecords(this->profiles);
		this->selectedProfile = "";
	}

	dstr Manager::_folder() const
	{
		// An empty path would join to the root folder: it means the working folder.
		return this->path.empty() ? dstr(".") : this->path;
	}

	dstr Manager::_storeFilename() const
	{
		return dorvik::Dir::joinPath(this->_folder(), store::fileName);
	}

	void Manager::_readStore()
	{
		this->storeLocked = false;
		dstr folder = dorvik::Dir::joinPath(this->_folder(), store::legacyFolderName);
		if (dorvik::Dir::exists(folder))
		{
			this->_readLegacyFolder(folder);
			return;
		}
		dstr filename = this->_storeFilename();
		if (dorvik::File::exists(filename))
		{
			this->_readStoreFile(filename);
		}
	}

	void Manager::_readLegacyFolder(const dstr& folder)
	{
		for (const dstr& file : dorvik::Dir::files(folder))
		{
			dstr filename = dorvik::Dir::joinPath(folder, file);
			if (dorvik::File::getInfo(filename).size <= 0)
			{
				continue;
			}
			std::vector<unsigned char> bytes;
			dstr error;
			darray<Achievement*> records;
			// Cuts the last four characters, whatever they are: "Anna.bin" gives "Anna", while
			// ".bin" has nothing left and is treated as unreadable.
			dstr profileName = (file.size() > 4 ? file.subString(0, (int)file.size() - 4) : dstr());
			if (profileName.empty())
			{
				error = "its name holds no profile name";
			}
			else if (readFile(filename, bytes, error) && store::readLegacy(bytes.data(), (int64_t)bytes.size(), records, error))
			{
				// Two files can be cut to the same name, such as "Anna.bin" and "Anna.dat"; the
				// one listed later wins, and the earlier records are freed before their list is
				// replaced.
				if (this->profiles.hasKey(profileName))
				{
					store::deleteRecords(this->profiles[profileName]);
				}
				this->profiles[profileName] = records;
				continue;
			}
			// The folder goes below: keep what could not be read for whoever wants to look at it.
			dstr aside = dorvik::Dir::joinPath(this->_folder(), store::legacyFolderName + "." + file + ".bad");
			bool moved = dorvik::File::move(filename, aside);
			dlog::errorf(logTag, "Achievement file '%s' cannot be read (%s)%s", filename.c_str(), error.c_str(),
			             moved ? dorvik::format(", moved aside as '%s'.", aside.c_str()).c_str() : ".");
		}
		if (dorvik::Dir::remove(folder))
		{
			dlog::errorf(logTag, "Achievement folder '%s' could not be removed.", folder.c_str());
		}
	}

	void Manager::_readStoreFile(const dstr& filename)
	{
		std::vector<unsigned char> bytes;
		dstr error;
		bool readable = readFile(filename, bytes, error);
		if (readable && store::read(bytes.data(), (int64_t)bytes.size(), this->profiles, error))
		{
			return;
		}
		// Whatever keeps it from being read, the next save must not replace it unseen.
		const char* how = (readable ? "is damaged" : "cannot be read");
		dstr aside = keepAside(filename);
		if (!aside.empty())
		{
			dlog::errorf(logTag, "Achievement store '%s' %s (%s), moved aside as '%s', starting without profiles.", filename.c_str(), how,
			             error.c_str(), aside.c_str());
			return;
		}
		// Makes _writeStore refuse, so the unreadable file is not replaced; the next load clears
		// the flag and tries again.
		this->storeLocked = true;
		dlog::errorf(logTag,
		             "Achievement store '%s' %s (%s) and could not be moved aside, starting without profiles; achievements are not "
		             "saved in this run.",
		             filename.c_str(), how, error.c_str());
	}

	bool Manager::_writeStore()
	{
		// Checked before the folder is created, so a refused save leaves the disk untouched.
		if (this->writesRefused)
		{
			return false;
		}
		dstr folder = this->_folder();
		if (!dorvik::Dir::exists(folder))
		{
			dorvik::Dir::create(folder);
		}
		if (!dorvik::Dir::exists(folder))
		{
			return false;
		}
		dstr filename = this->_storeFilename();
		if (this->storeLocked)
		{
			return false;
		}
		// Without profiles a store is written only to replace one that still lists deleted profiles.
		if (this->profiles.size() == 0 && !dorvik::File::exists(filename))
		{
			return false;
		}
		std::string bytes = store::write(this->profiles);
		if (!dorvik::File::writeAtomically(filename, bytes.data(), (int64_t)bytes.size()))
		{
			return false;
		}
		// The flags of every profile are cleared, since the file holds them all, and only once the
		// write has succeeded.
		for (auto& [name, records] : this->profiles)
		{
			for (Achievement* record : records)
			{
				record->changed = false;
			}
		}
		return true;
	}

	// Delegate and received values both reach a record through here, so allowDecrease applies to
	// both. While it is off, a value of 0.4 leaves a record at 0.7 alone.
	void Manager::_applyProgress(Achievement* record, float value)
	{
		record->setProgress(value, this->allowDecrease);
	}

	void Manager::_queueForSending(Achievement* record)
	{
		this->pendingSend.add(record);
		this->pendingSend.removeDuplicates();
	}
} // namespace trofel
