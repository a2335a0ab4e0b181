#pragma once

#include <initializer_list>

#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace dorvik
{
	// One property of a class: how it reads (null: the base class answers) and how it writes (null:
	// the base class answers).
	template <class T> struct PropertyRow
	{
		const char* name;
		String (*get)(T* self);
		bool (*set)(T* self, const String& value);
	};

	// A class's own properties by name, built once. Keep it in a function-local static, so that
	// threads constructing objects at the same time never see it half built.
	template <class T> class PropertyTable
	{
	public:
		PropertyTable(std::initializer_list<PropertyRow<T>> rows)
		{
			for (const PropertyRow<T>& row : rows)
			{
				this->rows[row.name] = row;
			}
		}

		const PropertyRow<T>* find(const String& name) const
		{
			auto it = this->rows.find(name);
			return (it != this->rows.end() ? &it->second : nullptr);
		}

	private:
		Map<String, PropertyRow<T>> rows;
	};
} // namespace dorvik
