#pragma once

#include <initializer_list>

#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"

namespace vessaui::detail
{
	// One property of a class: how it reads (null: the base class answers) and how it writes (null:
	// the base class answers).
	template <class T> struct PropertyRow
	{
		const char* name;
		dstr (*get)(T* self);
		bool (*set)(T* self, const dstr& value);
	};

	// A class's own properties by name, built once (a function-local static, so that dataset workers
	// constructing objects at the same time never see it half built).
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

		const PropertyRow<T>* find(const dstr& name) const
		{
			auto it = this->rows.find(name);
			return (it != this->rows.end() ? &it->second : nullptr);
		}

	private:
		dmap<dstr, PropertyRow<T>> rows;
	};

	inline dstr boolText(bool value)
	{
		return value ? "1" : "0";
	}

	inline bool textBool(const dstr& value)
	{
		return (bool)value;
	}

	// Two comma-separated numbers; any other count throws as the render library's rectangle reader does.
	inline mvec2 textVector(const dstr& text)
	{
		darray<dstr> parts = text.split(',');
		if (parts.size() != 2)
		{
			DORVIK_THROW("Cannot convert string '" + text + "' to mivra::Vector2.");
		}
		return mvec2((float)parts[0].trim(), (float)parts[1].trim());
	}
} // namespace vessaui::detail
