#pragma once

#include <map>
#include <utility>

#include "dorvik/Array.h"
#include "dorvik/dcontainer.h"

namespace dorvik
{
	// Ordered map from unique keys to values; every walk visits the pairs in ascending key order.
	// Missing keys and values are answered (false, a default, a count), never thrown.
	template <class K, class V> class Map : public std::map<K, V>
	{
	public:
		using std::map<K, V>::map;
		Map() = default;
		Map(const std::map<K, V>& other) : std::map<K, V>(other) {}
		Map(std::map<K, V>&& other) : std::map<K, V>(std::move(other)) {}

		bool hasKey(const K& key) const { return this->find(key) != this->end(); }
		// A copy of the stored value, or defaultValue when the key is absent.
		V tryGet(const K& key, const V& defaultValue) const
		{
			auto it = this->find(key);
			return (it != this->end() ? it->second : defaultValue);
		}
		bool removeKey(const K& key) { return this->erase(key) > 0; }
		// A key listed twice counts once.
		int removeKeys(const Array<K>& keys)
		{
			int removed = 0;
			int rounds = keys.size();
			for (int i = 0; i < rounds; ++i)
			{
				removed += (int)this->erase(keys.at(i));
			}
			return removed;
		}
		Array<K> keys() const
		{
			Array<K> result;
			result.reserve(this->size());
			for (const auto& pair : *this)
			{
				result.add(pair.first);
			}
			return result;
		}
		Array<V> values() const
		{
			Array<V> result;
			result.reserve(this->size());
			for (const auto& pair : *this)
			{
				result.add(pair.second);
			}
			return result;
		}
		// Missing keys are added, present ones get the other's value.
		void merge(const Map& other)
		{
			for (const auto& pair : other)
			{
				(*this)[pair.first] = pair.second;
			}
		}
		template <class P> bool matchesAny(P predicate) const
		{
			for (const auto& pair : *this)
			{
				if (predicate(pair.first, pair.second))
				{
					return true;
				}
			}
			return false;
		}
		// Only the first pair in key order holding the value goes.
		bool removeValue(const V& value)
		{
			for (auto it = this->begin(); it != this->end(); ++it)
			{
				if (it->second == value)
				{
					this->erase(it);
					return true;
				}
			}
			return false;
		}
		// The key of the first pair in key order holding the value; a default key when none does.
		K keyOf(const V& value) const
		{
			for (const auto& pair : *this)
			{
				if (pair.second == value)
				{
					return pair.first;
				}
			}
			return K();
		}
		// Keys and values converted as Array::cast converts elements; a later pair whose converted
		// key equals an earlier one replaces its value.
		template <class K2, class V2> Map<K2, V2> cast() const
		{
			Map<K2, V2> result;
			for (const auto& pair : *this)
			{
				result[detail::convertElement<K2>(pair.first)] = detail::convertElement<V2>(pair.second);
			}
			return result;
		}
		// V2 is the target pointer type; pairs whose value is not of that class (or null) are left out.
		template <class K2, class V2> Map<K2, V2> dynamicCast() const
		{
			static_assert(std::is_pointer_v<V2>, "dynamicCast takes the target pointer type");
			Map<K2, V2> result;
			for (const auto& pair : *this)
			{
				if (V2 value = dynamic_cast<V2>(pair.second))
				{
					result[detail::convertElement<K2>(pair.first)] = value;
				}
			}
			return result;
		}
	};
} // namespace dorvik

template <class K, class V> using dmap = dorvik::Map<K, V>;
