/*
 * Manages the player profiles and the global values they share, and stores both in one text file
 * with a backup. load() drops the current profiles, chooses between the main file and its backup,
 * and makes the selected profile active; save() first lets the old file become the backup, then
 * writes everything anew. The pointer to the active profile is shared with Profile, which in turn
 * sends global keys back to this manager. The static methods need the manager to exist and throw
 * otherwise.
 */
#include "ludra/ProfileManager.h"

#include <utility>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvik/Util.h"
#include "ludra/CfgCategory.h"
#include "ludra/FileNotice.h"
#include "ludra/ludra.h"

namespace ludra
{
	ProfileManager* profileManager = nullptr;

	namespace
	{
		// A profile file names the selected profile and holds it: one that names a profile and holds none
		// was cut off where nothing could tell, and what it lost cannot be told either. "" when it is whole.
		dstr holdsNoProfileProblem(const dstr& text)
		{
			int problems = 0;
			CfgList* categories = parseCfg(text, &problems);
			dstr selected;
			bool holdsProfile = false;
			for (const CfgCategory* category : *categories)
			{
				if (category->name == "Profile" && !category->subName.empty())
				{
					holdsProfile = true;
				}
				else if (category->name == "Selected" && !category->subName.empty())
				{
					selected = category->subName;
				}
			}
			delete categories;
			// No selected name is fine: save() writes an empty one when there are no profiles.
			if (selected.empty() || holdsProfile)
			{
				return "";
			}
			return dorvik::format("it names the profile '%s' and holds none", selected.c_str());
		}
	} // namespace

	ProfileManager::ProfileManager()
	{
		this->fileExtension = "cfg";
		// Joined without a separator, so the path has to end with one.
		this->filename = this->path + "profile.cfg";
		this->maxFileSize = maxProfileFileSize;
		// Lets _inspectFile() treat a file without checksum as damaged when it holds a zero byte.
		this->textPayload = true;
	}

	ProfileManager::~ProfileManager()
	{
		this->clear();
	}

	ProfileManager* ProfileManager::_instance()
	{
		if (profileManager == nullptr)
		{
			DORVIK_THROW("The profile manager does not exist (ludra::init() has not run)!");
		}
		return profileManager;
	}

	dstr ProfileManager::_chooseFileToLoad()
	{
		dstr backup = this->filename + ".bkp";
		// Adds a look at the content to the checksum check: even a file whose checksum matches
		// becomes Damaged when it names a profile and holds none.
		auto inspect = [this](const dstr& name)
		{
			FileCheck check = this->_inspectFile(name);
			if (check.state != FileState::Verified && check.state != FileState::Unverified)
			{
				return check;
			}
			try
			{
				dorvik::Stream stream;
				this->_readFile(name, stream);
				check.problem = holdsNoProfileProblem(stream.read(""));
			}
			catch (const dorvik::_Exception& exception)
			{
				check.problem = "it cannot be read: " + exception.getMessage();
			}
			if (!check.problem.empty())
			{
				check.state = FileState::Damaged;
			}
			return check;
		};
		FileCheck main = inspect(this->filename);
		FileCheck older = inspect(backup);
		// A verified file beats an unverified one, and at equal rank the main file beats the
		// backup. An unverified main file therefore loses only to a verified backup.
		if (main.state == FileState::Verified || (main.state == FileState::Unverified && older.state != FileState::Verified))
		{
			this->loadResult = LoadResult::Loaded;
			return this->filename;
		}
		if (older.state == FileState::Verified || older.state == FileState::Unverified)
		{
			// A save stopped after moving the main file to the backup's place leaves this state.
			// The backup is then the latest copy, so no notice is added.
			if (main.state == FileState::Missing)
			{
				this->loadResult = LoadResult::FromBackup;
				dlog::write(logTag, "Profile file missing, loading its backup: " + backup);
				return backup;
			}
			// Damaged, or unchecked while the backup is good: the next save must not replace it unseen.
			this->loadResult = LoadResult::OlderCopy;
			// An unverified file has no problem text of its own, so the reason is given here.
			dstr problem = (main.state == FileState::Unverified ? dstr("it has no checksum file while its backup has one") : main.problem);
			dstr aside = FileManager::keepAside(this->filename);
			dlog::warnf(logTag, "Profile file '%s' cannot be read (%s), %s; loading the older backup.", this->filename.c_str(),
			            problem.c_str(), aside.empty() ? "and could not be kept aside" : ("kept aside as '" + aside + "'").c_str());
			addFileNotice(FileNoticeKind::OlderCopyLoaded, this->filename);
			return backup;
		}
		if (main.state == FileState::Missing && older.state == FileState::Missing)
		{
			this->loadResult = LoadResult::NoFile;
			dlog::write(logTag, "No profiles yet: " + this->filename);
			return "";
		}
		this->loadResult = LoadResult::NothingReadable;
		// Both are moved out of the way under their own names: profile.cfg to profile.cfg.bad and
		// profile.cfg.bkp to profile.cfg.bkp.bad, or to a numbered name if that is taken.
		for (const auto& [name, check] : {std::pair<dstr, FileCheck>(this->filename, main), std::pair<dstr, FileCheck>(backup, older)})
		{
			if (check.state == FileState::Missing)
			{
				continue;
			}
			dstr aside = FileManager::keepAside(name);
			dlog::warnf(logTag, "Profile file '%s' cannot be read (%s), %s.", name.c_str(), check.problem.c_str(),
			            aside.empty() ? "and could not be kept aside" : ("kept aside as '" + aside + "'").c_str());
		}
		addFileNotice(FileNoticeKind::KeptAside, this->filename);
		return "";
	}

	void ProfileManager::_readProfiles(const dstr& readable, dstr& selected)
	{
		dlog::debug(logTag, "Loading profiles: " + readable);
		dorvik::Stream stream;
		this->_readFile(readable, stream);
		int problems = 0;
		CfgList* categories = parseCfg(stream.read(""), &problems);
		if (problems > 0)
		{
			dlog::warnf(logTag, "Profile file '%s': %d lines could not be read and were skipped.", readable.c_str(), problems);
		}
		for (const CfgCategory* category : *categories)
		{
			if (category->name == "Profile")
			{
				if (category->subName.empty())
				{
					continue;
				}
				Profile* loaded = new Profile(category->subName);
				// Added before it is filled, so that clear() also deletes it if reading fails
				// halfway.
				this->profiles.add(loaded);
				for (const auto& [key, value] : category->values)
				{
					// A key that is global by now goes to the shared values instead, because
					// Profile::set() redirects it. save() writes the globals ahead of the
					// profiles, so they are known at this point.
					loaded->set(key, value);
				}
				continue;
			}
			if (!category->subName.empty())
			{
				if (category->name == "Version")
				{
					this->loadedVersion.set(category->subName);
				}
				else if (category->name == "Selected")
				{
					selected = category->subName;
				}
			}
			// Values outside a profile section become global, and setting them is also what makes
			// their keys global.
			for (const auto& [key, value] : category->values)
			{
				this->setGlobal(key, value);
			}
		}
		delete categories;
	}

	void ProfileManager::load()
	{
		ProfileManager* manager = ProfileManager::_instance();
		// Deletes the profiles, so pointers to them from before the load are no longer valid. The
		// global values stay and are overwritten only by keys found in the file.
		manager->clear();
		dstr selected;
		dstr readable = manager->_chooseFileToLoad();
		if (!readable.empty())
		{
			try
			{
				manager->_readProfiles(readable, selected);
			}
			catch (const dorvik::_Exception& exception)
			{
				// It passed its check a moment ago: taken away or changed meanwhile. Nothing is replaced
				// unseen: the next save keeps it aside when it is still unreadable then.
				dlog::warn(logTag, "Profiles could not be read: " + exception.getMessage());
				manager->clear();
				selected = "";
			}
		}
		// Falls back to the first profile when the stored name is empty or matches none; with no
		// profiles at all, the active one is null.
		Profile* active = selected.empty() ? nullptr : manager->findProfile(selected);
		if (active == nullptr && manager->profiles.size() > 0)
		{
			active = manager->profiles[0];
		}
		profile = active;
	}

	void ProfileManager::save()
	{
		ProfileManager* manager = ProfileManager::_instance();
		// Has to come before the write. False means the old file is still in place and would be
		// lost if it were overwritten.
		if (!manager->_backupFile(manager->filename))
		{
			manager->_saveFailed(
			    manager->filename,
			    dorvik::format("Profiles could not be saved: '%s' must be kept and could not be moved aside", manager->filename.c_str()));
			return;
		}
		dlog::debug(logTag, "Saving profiles: " + manager->filename);

		CfgList categories;
		categories.add(new CfgCategory("Version", getGameVersion().toString(3)));
		dstr selected;
		if (profile != nullptr)
		{
			selected = profile->getName();
		}
		else if (manager->profiles.size() > 0)
		{
			selected = manager->profiles[0]->getName();
		}
		CfgCategory* globals = new CfgCategory("Selected", selected);
		categories.add(globals);
		// Only keys with a default are written, here and for the profiles below.
		for (const auto& [key, value] : Profile::defaults)
		{
			if (manager->isGlobal(key))
			{
				globals->values[key] = manager->getGlobal(key);
			}
		}
		for (const Profile* each : manager->profiles)
		{
			CfgCategory* category = new CfgCategory("Profile", each->getName());
			categories.add(category);
			for (const auto& [key, value] : Profile::defaults)
			{
				if (!manager->isGlobal(key))
				{
					// get() fills in defaults for keys never set, so the file holds a value for
					// each of these keys. A default changed later does not reach profiles saved
					// before.
					category->values[key] = each->get(key);
				}
			}
		}

		dstr text = writeCfg(categories);
		dorvik::Stream stream;
		stream.writeRaw(text.data(), (int)text.size());
		try
		{
			// Also throws when writing is refused altogether; _backupFile() has then left the
			// files alone and returned true.
			manager->_writeFile(manager->filename, stream);
		}
		catch (const dorvik::_Exception& exception)
		{
			manager->_saveFailed(manager->filename, "Profiles could not be saved: " + exception.getMessage());
		}
	}

	bool ProfileManager::createProfile(const dstr& name)
	{
		ProfileManager* manager = ProfileManager::_instance();
		// The search ignores case, so "Max" cannot be added beside "max".
		if (manager->findProfile(name) != nullptr)
		{
			dlog::debug(logTag, "Could not create profile (already exists): " + name);
			return false;
		}
		// The name is the sub-name of the profile's header in the file.
		if (!_cfgSubNameProblem(name).empty())
		{
			// Line breaks are shown as escapes to keep the message on one line.
			dlog::debug(logTag, "Could not create profile (name cannot be stored): " + name.replace("\n", "\\n").replace("\r", "\\r"));
			return false;
		}
		Profile* created = new Profile(name);
		manager->profiles.add(created);
		profile = created;
		dlog::debug(logTag, "Created profile: " + name);
		return true;
	}

	bool ProfileManager::deleteProfile(const dstr& name, const dstr& nextName)
	{
		ProfileManager* manager = ProfileManager::_instance();
		Profile* found = manager->findProfile(name);
		if (found == nullptr)
		{
			dlog::debug(logTag, "Could not delete profile (does not exist): " + name);
			return false;
		}
		// Taken before the removal, because it later finds the neighbour that takes over.
		int index = manager->profiles.indexOf(found);
		manager->profiles.removeAt(index);
		if (profile == found)
		{
			Profile* next = nullptr;
			if (manager->profiles.size() > 0)
			{
				if (!nextName.empty())
				{
					next = manager->findProfile(nextName);
				}
				if (next == nullptr)
				{
					// Deleting index 1 of three leaves two, so index 1 is now the former
					// successor. Deleting index 2 leaves no successor, and -1 is asked for
					// instead.
					next = manager->profiles[index < manager->profiles.size() ? index : -1];
				}
			}
			profile = next;
		}
		// Deleted only after the active pointer has moved on, so that it never points to a freed
		// profile.
		delete found;
		dlog::debug(logTag, "Deleted profile: " + name);
		return true;
	}

	bool ProfileManager::activateProfile(const dstr& name)
	{
		ProfileManager* manager = ProfileManager::_instance();
		Profile* found = manager->findProfile(name);
		if (found == nullptr)
		{
			dlog::debug(logTag, "Could not activate profile (does not exist): " + name);
			return false;
		}
		profile = found;
		dlog::debug(logTag, "Activated profile: " + name);
		return true;
	}

	darray<dstr> ProfileManager::getProfileNames()
	{
		darray<dstr> names;
		for (const Profile* each : ProfileManager::_instance()->profiles)
		{
			names.add(each->getName());
		}
		return names;
	}

	void ProfileManager::setGlobalDefault(const dstr& key, const dstr& value)
	{
		ProfileManager* manager = ProfileManager::_instance();
		// The default puts the key among those that save() writes; setGlobal() makes it global.
		// Call this before load(), since it would replace a value already read from the file.
		Profile::setDefault(key, value);
		manager->setGlobal(key, value);
	}

	Profile* ProfileManager::findProfile(const dstr& name) const
	{
		dstr lowered = name.lowered();
		for (Profile* each : this->profiles)
		{
			if (each->getName().lowered() == lowered)
			{
				return each;
			}
		}
		return nullptr;
	}

	bool ProfileManager::isGlobal(const dstr& key) const
	{
		// There is no separate list of global keys: a key is global once it has a global value.
		return this->globalValues.hasKey(key);
	}

	dstr ProfileManager::getGlobal(const dstr& key) const
	{
		return this->globalValues.tryGet(key, "");
	}

	bool ProfileManager::setGlobal(const dstr& key, const dstr& value)
	{
		auto it = this->globalValues.find(key);
		// The result tells whether anything changed; a new key counts as a change even with an
		// empty value.
		if (it != this->globalValues.end() && it->second == value)
		{
			return false;
		}
		this->globalValues[key] = value;
		dlog::debugf(logTag, "Global Profile: %s=\"%s\"", key.c_str(), value.c_str());
		return true;
	}

	void ProfileManager::clear()
	{
		for (Profile* each : this->profiles)
		{
			delete each;
		}
		this->profiles.clear();
		this->loadedVersion = dversion();
		// The active profile was one of those just deleted. The global values are kept on purpose
		// of the next load, which relies on their keys being known.
		profile = nullptr;
	}
} // namespace ludra
