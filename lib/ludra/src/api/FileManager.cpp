/*
 * Exposes a file manager's path, file extension and loaded version to Lua. Reads and writes arrive
 * as string keys in the __index and __newindex methods; path and extension work both ways, while
 * the version can only be read. registerFileManagerClass builds the class table, as a free
 * function rather than a member of the manager.
 */
#include "ludra/FileManager.h"
#include "api/api.h"
#include "bindra/Class.h"

// The Lua class "ludra.FileManager", which the profile and save managers report too.
namespace ludra::api
{
	namespace
	{
		const char* const luaClassName = "ludra.FileManager";
	} // namespace

	class FileManager____index : public bindra::Method<FileManager>
	{
	public:
		FileManager____index() : Method("__index", luaClassName, "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "path")
			{
				this->pushString(this->self->path);
			}
			else if (key == "loaded_version")
			{
				// A copy: scripts changing it leave the manager alone.
				bindra::pushVersion(this->state, this->self->getLoadedVersion());
				// pushVersion works on the bare Lua state, so its result is counted by hand; the
				// push helpers in the other branches need no such line.
				++this->resultCount;
			}
			else if (key == "file_extension")
			{
				this->pushString(this->self->fileExtension);
			}
			else
			{
				this->_errorPropertyNotFound(key);
			}
		}
	};

	class FileManager____newindex : public bindra::Method<FileManager>
	{
	public:
		FileManager____newindex() : Method("__newindex", luaClassName, "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			// A known key with an unsuitable value, such as path = nil, fails this test and is
			// reported like an unknown property; so is a write to loaded_version.
			if ((key == "path" || key == "file_extension") && this->isString(2))
			{
				// A number is stored as its Lua text.
				dstr value = this->getString(2);
				(key == "path" ? this->self->path : this->self->fileExtension) = value;
				return;
			}
			this->_errorPropertyNotFound(key);
		}
	};

	class FileManager____tostring : public bindra::Method<FileManager>
	{
	public:
		FileManager____tostring() : Method("__tostring", luaClassName) {}

	protected:
		void execute() override { this->pushString("<" + this->self->getLuaClassName() + ">"); }
	};

	void registerFileManagerClass()
	{
		bindra::declareClass(luaClassName, bindra::_classBaseName(), "");
		bindra::registerMetaFunction(&bindra::entry<FileManager____index>, "__index");
		bindra::registerMetaFunction(&bindra::entry<FileManager____newindex>, "__newindex");
		bindra::registerMetaFunction(&bindra::entry<FileManager____tostring>, "__tostring");
		bindra::endTable();
	}
} // namespace ludra::api
