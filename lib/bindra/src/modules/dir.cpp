/*
 * Makes path and resource-tree functions callable from Lua, with one small class for each. A class
 * gives its name and accepted arguments in its constructor; its execute() then reads the
 * arguments, hands them to dorvik and pushes a single result. PathFunction holds what the classes
 * share: the optional flag and the pushing of listings. The two registerClasses() functions fill
 * the same Lua table and both set its "exists" entry, so the one that runs last decides which test
 * scripts get.
 */
#include "dorvik/Dir.h"
#include "bindra/Function.h"
#include "bindra/Modules.h"
#include "dorvik/File.h"
#include "dorvik/Resource.h"

// "bindra.dir": path arithmetic, listings of the resource tree and, from the file module in the same
// table, the existence test and the file-name functions.
namespace bindra::dir
{
	// A function of this table: one string argument, or a string and an optional boolean flag.
	class PathFunction : public Function
	{
	public:
		using Function::Function;

	protected:
		// An absent flag is false; the letter "b" has already refused anything but a boolean.
		bool _flag() { return this->argumentCount == 2 && this->getBool(2); }

		// Hands a listing to Lua as a table of strings. It pushes on the raw state instead of
		// through a member push function, so it has to keep the result count itself.
		void _pushListing(const darray<dstr>& listing)
		{
			pushStringArray(this->state, listing);
			// One table is one result, however many names it holds, and an empty listing counts as
			// well. Without this the table would not be reported as a return value.
			++this->resultCount;
		}
	};

	class bindra__dir__baseName : public PathFunction
	{
	public:
		bindra__dir__baseName() : PathFunction("bindra__dir__baseName", "", "s") {}

	protected:
		void execute() override { this->pushString(dorvik::Dir::baseName(this->getString(1))); }
	};

	class bindra__dir__baseDir : public PathFunction
	{
	public:
		bindra__dir__baseDir() : PathFunction("bindra__dir__baseDir", "", "s") {}

	protected:
		void execute() override { this->pushString(dorvik::Dir::baseDir(this->getString(1))); }
	};

	class bindra__dir__systemize : public PathFunction
	{
	public:
		bindra__dir__systemize() : PathFunction("bindra__dir__systemize", "", "s") {}

	protected:
		void execute() override { this->pushString(dorvik::Dir::systemize(this->getString(1))); }
	};

	class bindra__dir__normalize : public PathFunction
	{
	public:
		bindra__dir__normalize() : PathFunction("bindra__dir__normalize", "", "s") {}

	protected:
		void execute() override { this->pushString(dorvik::Dir::normalize(this->getString(1))); }
	};

	class bindra__dir__joinPath : public PathFunction
	{
	public:
		bindra__dir__joinPath() : PathFunction("bindra__dir__joinPath", "", "ss") {}

	protected:
		// The last parameter is fixed at false, so scripts have no way to choose it; joinPaths()
		// does the same for a whole list.
		void execute() override { this->pushString(dorvik::Dir::joinPath(this->getString(1), this->getString(2), false)); }
	};

	class bindra__dir__joinPaths : public PathFunction
	{
	public:
		// The letter "t" asks for one table of parts, so a script can join as many as it likes in
		// a single call.
		bindra__dir__joinPaths() : PathFunction("bindra__dir__joinPaths", "", "t") {}

	protected:
		void execute() override { this->pushString(dorvik::Dir::joinPaths(this->getStringArray(1), false)); }
	};

	// Registered under "exists" and replaced there by the file test at once.
	class bindra__dir__exists : public PathFunction
	{
	public:
		// The number after the letters is the fewest arguments accepted. With "sb" and 1 the
		// string must be there and the flag may be missing, so one or two arguments pass.
		bindra__dir__exists() : PathFunction("bindra__dir__exists", "", "sb", 1) {}

	protected:
		void execute() override { this->pushBool(dorvik::ResourceDir::exists(this->getString(1), this->_flag())); }
	};

	class bindra__dir__contents : public PathFunction
	{
	public:
		bindra__dir__contents() : PathFunction("bindra__dir__contents", "", "sb", 1) {}

	protected:
		void execute() override { this->_pushListing(dorvik::ResourceDir::contents(this->getString(1), this->_flag())); }
	};

	class bindra__dir__directories : public PathFunction
	{
	public:
		bindra__dir__directories() : PathFunction("bindra__dir__directories", "", "sb", 1) {}

	protected:
		void execute() override { this->_pushListing(dorvik::ResourceDir::directories(this->getString(1), this->_flag())); }
	};

	class bindra__dir__files : public PathFunction
	{
	public:
		bindra__dir__files() : PathFunction("bindra__dir__files", "", "sb", 1) {}

	protected:
		void execute() override { this->_pushListing(dorvik::ResourceDir::files(this->getString(1), this->_flag())); }
	};

	// Has to run before the registration in bindra::file, which puts the file test over the
	// "exists" entry made here. In the opposite order scripts would get the resource directory
	// test.
	void registerClasses()
	{
		beginTable("bindra.dir");
		registerFunction(&entry<bindra__dir__baseName>, "baseName");
		registerFunction(&entry<bindra__dir__baseDir>, "baseDir");
		registerFunction(&entry<bindra__dir__systemize>, "systemize");
		registerFunction(&entry<bindra__dir__normalize>, "normalize");
		registerFunction(&entry<bindra__dir__joinPath>, "joinPath");
		registerFunction(&entry<bindra__dir__joinPaths>, "joinPaths");
		registerFunction(&entry<bindra__dir__exists>, "exists");
		registerFunction(&entry<bindra__dir__contents>, "contents");
		registerFunction(&entry<bindra__dir__directories>, "directories");
		registerFunction(&entry<bindra__dir__files>, "files");
		endTable();
	}
} // namespace bindra::dir

namespace bindra::file
{
	// Built on the base class of the directory functions for the sake of _flag(). The path goes
	// through mapPath() first, so the file test sees the mapped path and not the script's own.
	class bindra__file__exists : public dir::PathFunction
	{
	public:
		bindra__file__exists() : PathFunction("bindra__file__exists", "", "sb", 1) {}

	protected:
		// Counts only files: a directory of the resource tree is not found.
		void execute() override { this->pushBool(dorvik::File::exists(dorvik::Resource::mapPath(this->getString(1)), this->_flag())); }
	};

	class bindra__file__extensionOf : public dir::PathFunction
	{
	public:
		bindra__file__extensionOf() : PathFunction("bindra__file__extensionOf", "", "s") {}

	protected:
		void execute() override { this->pushString(dorvik::File::extensionOf(this->getString(1))); }
	};

	class bindra__file__withoutExtension : public dir::PathFunction
	{
	public:
		bindra__file__withoutExtension() : PathFunction("bindra__file__withoutExtension", "", "s") {}

	protected:
		void execute() override { this->pushString(dorvik::File::withoutExtension(this->getString(1))); }
	};

	// The file functions have no table of their own: they join the directory functions.
	void registerClasses()
	{
		// Naming the table a second time adds to it: the directory functions stay, and just
		// "exists" is overwritten.
		beginTable("bindra.dir");
		registerFunction(&entry<bindra__file__exists>, "exists");
		registerFunction(&entry<bindra__file__extensionOf>, "extensionOf");
		registerFunction(&entry<bindra__file__withoutExtension>, "withoutExtension");
		endTable();
	}
} // namespace bindra::file
