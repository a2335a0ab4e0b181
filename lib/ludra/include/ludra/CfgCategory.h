#pragma once

#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace ludra
{
	// The separator between a key and its value, and between a header's closing bracket and its sub-name.
	extern const dstr cfgSeparator;

	// One "[name]:subName" section of a CFG text with its key/value entries.
	class CfgCategory
	{
	public:
		dstr name;
		dstr subName;
		dmap<dstr, dstr> values;

		CfgCategory(const dstr& name, const dstr& subName);

		bool has(const dstr& key) const;
		// "" when the key is absent.
		dstr get(const dstr& key) const;
		// Split at every tab, empty parts dropped.
		darray<dstr> getArray(const dstr& key) const;
		// False when the key already holds the value.
		bool set(const dstr& key, const dstr& value);
		bool setArray(const dstr& key, const darray<dstr>& values);
	};

	// Categories in file order; the list owns them, so deleting it deletes every category.
	class CfgList : public darray<CfgCategory*>
	{
	public:
		CfgList() = default;
		CfgList(const CfgList&) = delete;
		CfgList& operator=(const CfgList&) = delete;
		~CfgList();
	};

	// The configuration read at start-up, or null when none was found; owned by the library.
	extern CfgList* cfgCategories;

	// Never fails: rejected lines are skipped, each logged, or only counted into problems when that is
	// given (a damaged player file is then one log line, not one per line). The caller owns the result.
	CfgList* parseCfg(const dstr& text, int* problems = nullptr);
	// Throws dorvik::_FileCouldNotOpenException when the resource cannot be opened.
	CfgList* readCfgResource(const dstr& filename);
	// Entries and categories whose text would read back as something else are logged and left out.
	dstr writeCfg(const darray<CfgCategory*>& categories);
	// Reads "local.cfg" of the folder, else its "default.cfg", into cfgCategories.
	void readCfg(const dstr& folder);
	// The first category of cfgCategories with exactly that name (sub-names not looked at), or null.
	CfgCategory* findCfgCategory(const dstr& name);

	// Why the writer cannot store these texts so that they read back unchanged; "" when it can.
	dstr _cfgNameProblem(const dstr& name);
	dstr _cfgSubNameProblem(const dstr& subName);
	dstr _cfgKeyProblem(const dstr& key);
	dstr _cfgValueProblem(const dstr& value);
} // namespace ludra
