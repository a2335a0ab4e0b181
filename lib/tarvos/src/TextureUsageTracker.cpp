/*
 * Records which textures get loaded for each registered dataset, writes their names to a log file
 * and loads the textures named in such a file ahead of need. A TextureLoaded event goes to
 * _onTextureLoaded, which appends the name to the dataset's entry in logs; flush writes the
 * entries out and empties them, and preload reads the same format back. The entry points work on
 * the global textureUsageTracker and do nothing, or return false or an empty value, while it is
 * null. Entries are keyed by dataset pointer, so methods that dereference those keys first call
 * _dropDestroyedDatasets.
 */
#include "tarvos/TextureUsageTracker.h"

#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "tarvos/tarvos.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace tarvos
{
	namespace
	{
		// The separator goes only between parts: a single part comes back unchanged and an empty
		// array gives an empty string.
		dstr joined(const darray<dstr>& parts, const dstr& separator)
		{
			dstr result;
			for (int i = 0; i < parts.size(); ++i)
			{
				if (i > 0)
				{
					result += separator;
				}
				result += parts[i];
			}
			return result;
		}

		// Compares the pointer with the list of existing datasets without dereferencing it, so it
		// can be asked about a dataset that has been destroyed.
		bool isRegistered(vessaui::Dataset* dataset)
		{
			return vessaui::getDatasets().has(dataset);
		}
	} // namespace

	bool TextureUsageTracker::registerDataset(vessaui::Dataset* dataset)
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr || dataset == nullptr)
		{
			return false;
		}
		self->_dropDestroyedDatasets();
		if (self->logs.contains(dataset))
		{
			dlog::error(logTag, "Cannot register dataset in TextureUsageTracker, it's already registered: " + dataset->getName());
			return false;
		}
		// The name is stored in the entry because it is still needed for the warning when the
		// dataset itself is gone. The entry also has to exist for loads to be recorded, since the
		// handler ignores datasets without one.
		self->logs[dataset] = DatasetLog{dataset->getName(), darray<dstr>()};
		// A dataset that refuses the handler has already dropped it.
		dataset->registerEvent(vessaui::Event::TextureLoaded, new vessaui::CallbackEvent(&TextureUsageTracker::_onTextureLoaded));
		return true;
	}

	bool TextureUsageTracker::setLogPath(const dstr& path)
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return false;
		}
		self->_dropDestroyedDatasets();
		// Names still waiting belong to the old path and would otherwise end up in the new file.
		// They have to be flushed or cleared first.
		if (self->_anyNames())
		{
			dlog::error(logTag, "Cannot change logPath in TextureUsageTracker, logs have not been flushed!");
			return false;
		}
		self->logPath = path;
		return true;
	}

	bool TextureUsageTracker::hasLogs()
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return false;
		}
		self->_dropDestroyedDatasets();
		return self->_anyNames();
	}

	void TextureUsageTracker::clearLogs()
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return;
		}
		// Only the names go; the entries stay, so the datasets remain registered and keep
		// recording.
		for (auto& entry : self->logs)
		{
			entry.second.textures.clear();
		}
	}

	void TextureUsageTracker::unloadTextures()
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return;
		}
		// The keys are dereferenced in the loop below, so entries of destroyed datasets must be
		// gone by then.
		self->_dropDestroyedDatasets();
		for (auto& entry : self->logs)
		{
			for (const auto& texture : entry.first->getTextures())
			{
				texture.second->unload();
			}
			entry.second.textures.clear();
		}
		// A count left over here would make the handler pass over the next load of that texture.
		self->preloadAnnouncements.clear();
	}

	bool TextureUsageTracker::flush()
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return false;
		}
		if (self->logPath.empty())
		{
			dlog::error(logTag, "Cannot flush log in TextureUsageTracker, no log path has been specified!");
			return false;
		}
		self->_dropDestroyedDatasets();
		// With nothing recorded this succeeds without opening the file, so an earlier log keeps
		// its contents.
		if (!self->_anyNames())
		{
			return true;
		}
		dlog::write(logTag, "Flushing log in TextureUsageTracker to: " + self->logPath);
		darray<dstr> blocks;
		for (const auto& entry : self->logs)
		{
			if (entry.second.textures.size() > 0)
			{
				// A texture loaded twice is recorded twice, and the repeats are removed here:
				// dataset "ui" with "a" and "a" becomes "ui\na".
				blocks.add(entry.second.name + "\n" + joined(entry.second.textures.removedDuplicates(), "\n"));
			}
		}
		// The empty line between blocks is what _parseLog splits on, so both must change together.
		dstr text = joined(blocks, "\n\n");
		dorvik::File file;
		try
		{
			file.open(self->logPath, dorvik::File::AccessMode::Write);
			// A short write is turned into an exception so that it shares the logging and closing
			// below with a failed open.
			if (file.writeRaw(text.data(), (int)text.size()) != (int)text.size())
			{
				DORVIK_THROW("Could not write all of '" + self->logPath + "'");
			}
			file.close();
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::error(logTag, "Cannot flush log in TextureUsageTracker: " + e.getMessage());
			if (file.isOpen())
			{
				file.close();
			}
			return false;
		}
		// Reached only once the file is written and closed; after a failure the names are kept and
		// a later flush can try again.
		for (auto& entry : self->logs)
		{
			entry.second.textures.clear();
		}
		return true;
	}

	bool TextureUsageTracker::preload()
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return false;
		}
		if (self->logPath.empty())
		{
			dlog::error(logTag, "Cannot preload textures with TextureUsageTracker, no log path has been specified");
			return false;
		}
		// A missing log is no error: there is just nothing to preload yet.
		if (!dorvik::Resource::exists(self->logPath))
		{
			return true;
		}
		dlog::write(logTag, "Preloading textures in TextureUsageTracker from: " + self->logPath);
		// While this is set, _onTextureLoaded returns at once. Each way out below has to reset it,
		// or recording would stay off.
		self->preloading = true;
		dstr text;
		try
		{
			text = dorvik::Resource::readWhole(self->logPath);
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::error(logTag, "Cannot preload textures with TextureUsageTracker: " + e.getMessage());
			self->preloading = false;
			return false;
		}
		for (const Block& block : _parseLog(text))
		{
			// Caught per block, so one failing block does not keep the others from loading. The
			// result is still true.
			try
			{
				self->_preloadBlock(block);
			}
			catch (const dorvik::_Exception& e)
			{
				dlog::warn(logTag, "Cannot preload textures with TextureUsageTracker: " + e.getMessage());
			}
		}
		self->preloading = false;
		return true;
	}

	// The first line of a block is the dataset's name and the rest are texture names:
	// "ui\na\nb\n\nhud\nc" gives "ui" with "a" and "b", and "hud" with "c".
	darray<TextureUsageTracker::Block> TextureUsageTracker::_parseLog(const dstr& text)
	{
		darray<Block> result;
		// A file copied from another system may end its lines in "\r\n".
		for (const dstr& blockText : text.replace("\r", "").split("\n\n", -1, true))
		{
			darray<dstr> lines = blockText.split("\n", -1, true);
			// A block with fewer than two lines names no texture.
			if (lines.size() < 2)
			{
				continue;
			}
			Block block;
			// Taking the name out first leaves only texture names in lines for the next
			// assignment.
			block.datasetName = lines.removeFirst();
			block.textureNames = lines;
			result.add(block);
		}
		return result;
	}

	// Searches all existing datasets by their current name, not just those in logs, and takes the
	// first match.
	void TextureUsageTracker::_preloadBlock(const Block& block)
	{
		vessaui::Dataset* dataset = nullptr;
		for (vessaui::Dataset* candidate : vessaui::getDatasets())
		{
			if (candidate->getName() == block.datasetName)
			{
				dataset = candidate;
				break;
			}
		}
		if (dataset == nullptr)
		{
			dlog::warn(logTag, "Cannot preload textures with TextureUsageTracker, could not find dataset: " + block.datasetName);
			return;
		}
		for (const dstr& textureName : block.textureNames)
		{
			this->_preloadTexture(dataset, textureName);
		}
	}

	void TextureUsageTracker::_preloadTexture(vessaui::Dataset* dataset, const dstr& textureName)
	{
		vessaui::Texture* texture = dataset->getTextures().tryGet(textureName, nullptr);
		if (texture == nullptr)
		{
			dlog::warn(logTag, "Cannot preload texture with TextureUsageTracker, could not find texture: " + dataset->getName() + "." +
			                       textureName);
			return;
		}
		try
		{
			// The announcements of these loads are queued and arrive after preloading has ended:
			// they are counted here so that the handler can pass them over.
			darray<vessaui::Texture*> group = texture->getLinks();
			// The texture is checked together with its links, because loading it may load them
			// too.
			group.insertAt(0, texture);
			darray<bool> wasLoaded;
			for (vessaui::Texture* member : group)
			{
				// Taken before load(), since only a change from unloaded to loaded is counted. If
				// "a" was unloaded and its link "b" already loaded, only "a" gets a count.
				wasLoaded.add(member->isLoadedAny());
			}
			texture->load();
			for (int i = 0; i < group.size(); ++i)
			{
				if (!wasLoaded[i] && group[i]->isLoadedAny())
				{
					++this->preloadAnnouncements[group[i]];
				}
			}
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::warn(logTag, "Cannot preload texture with TextureUsageTracker: " + e.getMessage());
		}
	}

	dstr TextureUsageTracker::getLogPath()
	{
		return (textureUsageTracker != nullptr ? textureUsageTracker->logPath : dstr());
	}

	// Returns a copy in which names may repeat, as duplicates are removed only when flushing. An
	// unregistered dataset gives an empty array.
	darray<dstr> TextureUsageTracker::getLog(vessaui::Dataset* dataset)
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr)
		{
			return darray<dstr>();
		}
		auto entry = self->logs.find(dataset);
		return (entry != self->logs.end() ? entry->second.textures : darray<dstr>());
	}

	void TextureUsageTracker::_onTextureLoaded(vessaui::EventArgs* args)
	{
		TextureUsageTracker* self = textureUsageTracker;
		if (self == nullptr || args == nullptr || self->preloading)
		{
			return;
		}
		vessaui::Texture* texture = (vessaui::Texture*)args->userData;
		// Checked before the dataset is looked up, so the count is used up even when the dataset
		// is not registered here.
		auto announced = self->preloadAnnouncements.find(texture);
		if (announced != self->preloadAnnouncements.end())
		{
			// Each announcement uses up one count: with a count of 2, two events are passed over
			// and the third is recorded.
			if (--announced->second <= 0)
			{
				self->preloadAnnouncements.erase(announced);
			}
			return;
		}
		vessaui::Dataset* dataset = dynamic_cast<vessaui::Dataset*>(args->receiver);
		// A receiver that is not a dataset casts to null, which is never a key because
		// registerDataset refuses null.
		auto entry = self->logs.find(dataset);
		if (entry == self->logs.end() || texture == nullptr)
		{
			return;
		}
		// The name the dataset keeps it under, which preload asks for; the texture's own name is its file.
		for (const auto& named : dataset->getTextures())
		{
			if (named.second == texture)
			{
				entry->second.textures.add(named.first);
				return;
			}
		}
	}

	bool TextureUsageTracker::_anyNames() const
	{
		for (const auto& entry : this->logs)
		{
			if (entry.second.textures.size() > 0)
			{
				return true;
			}
		}
		return false;
	}

	void TextureUsageTracker::_dropDestroyedDatasets()
	{
		// The loop header does not advance the iterator: erase() already returns the next entry,
		// and the erased one must not be incremented.
		for (auto entry = this->logs.begin(); entry != this->logs.end();)
		{
			if (isRegistered(entry->first))
			{
				++entry;
				continue;
			}
			// Uses the stored name, as the key may no longer be dereferenced. The names recorded
			// for that dataset are lost with the entry.
			dlog::warn(logTag, "Dropping the texture log of a dataset that no longer exists in TextureUsageTracker: " + entry->second.name);
			entry = this->logs.erase(entry);
		}
	}
} // namespace tarvos
