/*
 * Loads serialized objects from data files and deletes them again. A name without extension is
 * resolved to a binary .sv3 file or else an XML .svx file, and the kind found picks the
 * deserializer. Array loads append to the caller's list, and a name can also stand for a folder
 * whose files are read one after another. The tutorials come in through load() and are freed by
 * the destructor.
 */
#include "ludra/DataManager.h"

#include <set>

#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "strova/strova.h"

namespace ludra
{
	DataManager* dataManager = nullptr;

	namespace
	{
		const char* const dataTag = "data";
	} // namespace

	DataManager::DataManager(const dstr& path, const dstr& databasePath) : path(path), databasePath(databasePath) {}

	DataManager::~DataManager()
	{
		darray<strova::Serializable*> objects;
		for (Tutorial* tutorial : this->tutorials)
		{
			objects.add(tutorial);
		}
		_deleteObjects(objects);
	}

	bool DataManager::load()
	{
		// Tutorials are optional: the missing-file warning is off and the result is ignored.
		this->_loadArray(dorvik::Dir::joinPath(this->databasePath, "tutorials"), this->tutorials, false);
		return true;
	}

	dstr DataManager::_findDataFile(const dstr& name, bool& binary) const
	{
		dstr base = dorvik::Dir::joinPath(this->path, name);
		binary = true;
		// The binary form wins: with a.sv3 and a.svx both present, "a" gives a.sv3 and binary
		// stays true.
		if (dorvik::Resource::exists(base + ".sv3", true))
		{
			return base + ".sv3";
		}
		binary = false;
		if (dorvik::Resource::exists(base + ".svx", true))
		{
			return base + ".svx";
		}
		return dstr();
	}

	bool DataManager::_loadObject(const dstr& name, strova::Serializable** object)
	{
		bool binary = false;
		dstr filename = this->_findDataFile(name, binary);
		if (filename.empty())
		{
			return false;
		}
		dlog::write(dataTag, "Loading: " + filename);
		dorvik::Resource file;
		file.open(filename);
		if (binary)
		{
			strova::deserialize(file, *object);
		}
		else
		{
			strova::deserializeFromXml(file, *object);
		}
		return true;
	}

	bool DataManager::_loadArray(const dstr& name, darray<strova::Serializable*>& objects, bool logMissing)
	{
		bool binary = false;
		dstr filename = this->_findDataFile(name, binary);
		if (filename.empty())
		{
			if (logMissing)
			{
				dlog::warn(dataTag, "Could not load: " + dorvik::Dir::joinPath(this->path, name));
			}
			return false;
		}
		dlog::write(dataTag, "Loading: " + filename);
		dorvik::Resource file;
		file.open(filename);
		// The reader wants an empty array; the caller's array keeps what it held.
		darray<strova::Serializable*> loaded;
		if (binary)
		{
			strova::deserialize(file, loaded);
		}
		else
		{
			strova::deserializeFromXml(file, loaded);
		}
		for (strova::Serializable* object : loaded)
		{
			objects.add(object);
		}
		return true;
	}

	bool DataManager::_loadArrayOrFolder(const dstr& name, darray<strova::Serializable*>& objects)
	{
		if (this->_loadArray(name, objects, false))
		{
			return true;
		}
		dstr folder = dorvik::Dir::joinPath(this->path, name);
		if (!dorvik::ResourceDir::exists(folder, true))
		{
			dlog::warn(dataTag, "Could not load: " + folder);
			return false;
		}
		dlog::write(dataTag, "Loading: " + folder);
		// Sorted, so the order of the loaded objects does not depend on how the folder is listed.
		darray<dstr> files = dorvik::ResourceDir::files(folder, false).sorted();
		for (const dstr& file : files)
		{
			// The extension is cut because _findDataFile adds its own, and name is passed instead
			// of folder because the data path is joined there again.
			this->_loadArray(dorvik::Dir::joinPath(name, dorvik::File::withoutExtension(file)), objects, true);
		}
		return true;
	}

	void DataManager::_deleteObjects(darray<strova::Serializable*>& objects)
	{
		// The same pointer may be listed twice; the set lets each object be deleted once.
		std::set<strova::Serializable*> deleted;
		for (strova::Serializable* object : objects)
		{
			if (object != nullptr && deleted.insert(object).second)
			{
				delete object;
			}
		}
		objects.clear();
	}
} // namespace ludra
