#include "ludra/SaveManager.h"

#include <cstdint>
#include <ctime>
#include <typeinfo>

#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "strova/strova.h"

namespace ludra
{
	SaveManager* saveManager = nullptr;

	namespace detail
	{
		namespace
		{
			SaveManager& theSaveManager()
			{
				if (saveManager == nullptr)
				{
					DORVIK_THROW("The save manager does not exist (ludra::init has not run)!");
				}
				return *saveManager;
			}

			// The graph of object as the serialiser writes it (its own header included).
			dorvik::Stream serialized(strova::Serializable* object)
			{
				dorvik::Stream stream;
				strova::serialize(stream, object);
				return stream;
			}

			bool sameBytes(dorvik::Stream& a, dorvik::Stream& b)
			{
				if (a.size() != b.size())
				{
					return false;
				}
				for (int i = 0; i < (int)a.size(); ++i)
				{
					if (a[i] != b[i])
					{
						return false;
					}
				}
				return true;
			}

			// Swaps the loaded data into the live object, then checks that the live object now writes exactly the graph
			// the loaded one wrote: a class whose _swapData leaves a saved member behind is swapped back and refused.
			bool takeOver(GameState& live, GameState& loaded)
			{
				if (typeid(live) != typeid(loaded))
				{
					dlog::errorf(logTag, "Loading game failed: Root object is a %s, the game state a %s!",
					             loaded.getClassName().toCString(), live.getClassName().toCString());
					return false;
				}
				dorvik::Stream expected = serialized(&loaded);
				live._swapData(loaded);
				dorvik::Stream taken = serialized(&live);
				if (!sameBytes(expected, taken))
				{
					live._swapData(loaded);
					dlog::errorf(logTag, "Loading game failed: %s does not take over every saved member!", live.getClassName().toCString());
					return false;
				}
				return true;
			}
		} // namespace
	}     // namespace detail

	SaveManager::SaveManager() : FileManager()
	{
		this->slotName = "auto";
		this->fileExtension = "sav";
	}

	SaveManager::~SaveManager() = default;

	void SaveManager::save(GameState* state, const dstr& filename)
	{
		dlog::debug(logTag, "Saving game: " + filename);
		if (!this->_backupFile(filename))
		{
			this->_saveFailed(filename,
			                  dorvik::format("Game could not be saved: '%s' must be kept and could not be moved aside", filename.c_str()));
			return;
		}
		dorvik::Stream stream;
		stream.dump((uint32_t)(uint64_t)std::time(nullptr));
		dversion version = getGameVersion();
		stream.dump(version.major);
		stream.dump(version.minor);
		stream.dump(version.revision);
		stream.dump(version.build);
		strova::serialize(stream, state);
		try
		{
			this->_writeFile(filename, stream);
		}
		catch (const dorvik::_Exception& exception)
		{
			this->_saveFailed(filename, "Game could not be saved: " + exception.getMessage());
		}
	}

	bool SaveManager::load(const dstr& filename)
	{
		dstr readable = this->_findReadableFile(filename);
		if (readable == "")
		{
			dlog::warn(logTag, "Save not possible to load (CRC32 and backup failed): " + filename);
			return false;
		}
		dlog::debug(logTag, "Loading game: " + readable);
		dorvik::Stream stream;
		this->_readFile(readable, stream);
		stream.loadUint32(); // the save time is not read back
		this->loadedVersion.major = stream.loadUint32();
		this->loadedVersion.minor = stream.loadUint32();
		this->loadedVersion.revision = stream.loadUint32();
		this->loadedVersion.build = stream.loadUint32();
		strova::Serializable* object = nullptr;
		{
			// A read that fails deletes what it made so far, a game state with its flags read among it.
			GameState::ReadScope reading;
			strova::deserialize(stream, object);
		}
		if (object == nullptr)
		{
			dlog::error(logTag, "Loading game failed: Loaded data is NULL!");
			return false;
		}
		GameState* loaded = dynamic_cast<GameState*>(object);
		if (loaded == nullptr)
		{
			delete object;
			dlog::error(logTag, "Loading game failed: Root object is not a ludra::GameState derived instance!");
			return false;
		}
		if (gameState == nullptr)
		{
			// Nothing holds a game state yet: the loaded object becomes it.
			loaded->_adoptRead();
			gameState = loaded;
			return true;
		}
		bool taken = detail::takeOver(*gameState, *loaded);
		// Whatever data the loaded object holds now (the replaced state, or a refused save) is dropped on purpose.
		loaded->loaded = false;
		delete loaded;
		return taken;
	}

	dstr SaveManager::_makeFilename() const
	{
		dstr name = (this->slotName == "" ? dstr("auto") : this->slotName);
		if (profile != nullptr)
		{
			name = dorvik::Dir::joinPath(Profile::makeFolderName(profile->getName()), name);
		}
		return this->_makeFilePath(name);
	}

	void SaveManager::saveGame(GameState* state)
	{
		SaveManager& manager = detail::theSaveManager();
		manager.save(state, manager._makeFilename());
	}

	void SaveManager::deleteGame()
	{
		FileManager::deleteFileSet(detail::theSaveManager()._makeFilename());
	}

	bool SaveManager::hasGame()
	{
		SaveManager& manager = detail::theSaveManager();
		return manager._hasReadableFile(manager._makeFilename());
	}
} // namespace ludra
