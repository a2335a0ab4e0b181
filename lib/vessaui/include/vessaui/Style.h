#pragma once

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vessaui/Cloneable.h"

namespace vessaui
{
	class Dataset;

	// Default property values by class name: for every object class, for every animator class, and
	// for single classes. A class entry is keyed by the exact getClassName text; base classes are not
	// consulted, so an entry for a base class never reaches a derived class.
	class Style : public Cloneable
	{
	public:
		friend class Dataset;

		explicit Style(const dstr& name);
		// The copy belongs to no dataset.
		Style(const Style& other);
		Style& operator=(const Style& other) = delete;
		~Style() override;

		Style* clone() const override { return new Style(*this); }

		const dstr& getName() const { return this->name; }
		void setName(const dstr& value) { this->name = value; }
		Dataset* getDataset() const { return this->dataset; }
		// "dataset.name" while registered, the name otherwise.
		dstr getFullName() const;

		// The defaults of the class's kind with the class's own entry over them; empty, with a
		// warning, for a class no factory knows.
		dmap<dstr, dstr> findProperties(const dstr& className) const;
		// What findProperties merges, without a copy: the kind's defaults and the class's own entry (null
		// when it has none); false, with its warning, for a class no factory knows.
		bool _findPropertyMaps(const dstr& className, const dmap<dstr, dstr>*& defaults, const dmap<dstr, dstr>*& own) const;
		// The other style's values win; name and dataset stay.
		void inject(const Style* other);

		// An empty class name stands for every object (or every animator) class; values replace
		// those already there property by property.
		void addObjectProperties(const dstr& className, const dmap<dstr, dstr>& values);
		void addAnimatorProperties(const dstr& className, const dmap<dstr, dstr>& values);

		const dmap<dstr, dstr>& getObjectDefaults() const { return this->objectDefaults; }
		const dmap<dstr, dstr>& getAnimatorDefaults() const { return this->animatorDefaults; }
		const dmap<dstr, dmap<dstr, dstr>>& getObjectClassProperties() const { return this->objectClassProperties; }
		const dmap<dstr, dmap<dstr, dstr>>& getAnimatorClassProperties() const { return this->animatorClassProperties; }

	protected:
		dstr name;
		Dataset* dataset = nullptr;
		dmap<dstr, dstr> objectDefaults;
		dmap<dstr, dstr> animatorDefaults;
		dmap<dstr, dmap<dstr, dstr>> objectClassProperties;
		dmap<dstr, dmap<dstr, dstr>> animatorClassProperties;
	};
} // namespace vessaui
