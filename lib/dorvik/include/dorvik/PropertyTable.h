#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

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
				const size_t length = std::strlen(row.name);
				if (this->byLength.size() <= length)
				{
					this->byLength.resize(length + 1);
				}
				// A later row of a name replaces the earlier one.
				PropertyRow<T>* same = this->_find(row.name, length);
				if (same != nullptr)
				{
					*same = row;
				}
				else
				{
					this->byLength[length].push_back(row);
				}
			}
		}

		const PropertyRow<T>* find(const String& name) const
		{
			return const_cast<PropertyTable*>(this)->_find(name.data(), name.size());
		}

	private:
		// Kept by length: every lookup of a class chain asks names mostly of other classes, which differ in
		// length far more often than not, and a few bytes settle the rest.
		std::vector<std::vector<PropertyRow<T>>> byLength;

		PropertyRow<T>* _find(const char* name, size_t length)
		{
			if (length >= this->byLength.size())
			{
				return nullptr;
			}
			for (PropertyRow<T>& row : this->byLength[length])
			{
				if (row.name[0] == name[0] && std::memcmp(row.name, name, length) == 0)
				{
					return &row;
				}
			}
			return nullptr;
		}
	};
} // namespace dorvik
