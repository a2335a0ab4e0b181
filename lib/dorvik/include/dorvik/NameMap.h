#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvik/String.h"

namespace dorvik
{
	// Unique text keys to values for many entries: a key is found by its hash in one probe or a few, where a tree
	// chases a scattered node for every level. The pairs live in one block in no particular order (a removal moves
	// the last pair into its place); a walk in key order (begin/end, forEachInKeyOrder) sorts them once and keeps
	// that order until the next change. Keys compare as Map's do.
	template <class V> class NameMap
	{
	public:
		using Pair = std::pair<String, V>;

		// Visits the pairs in ascending key order.
		class const_iterator
		{
		public:
			using iterator_category = std::forward_iterator_tag;
			using value_type = Pair;
			using difference_type = std::ptrdiff_t;
			using pointer = const Pair*;
			using reference = const Pair&;

			const_iterator() = default;
			const_iterator(const NameMap* map, size_t place) : map(map), place(place) {}
			reference operator*() const { return this->map->pairs[this->map->order[this->place]]; }
			pointer operator->() const { return &**this; }
			const_iterator& operator++()
			{
				++this->place;
				return *this;
			}
			const_iterator operator++(int)
			{
				const_iterator result = *this;
				++this->place;
				return result;
			}
			bool operator==(const const_iterator& other) const { return this->place == other.place; }
			bool operator!=(const const_iterator& other) const { return this->place != other.place; }

		private:
			const NameMap* map = nullptr;
			size_t place = 0;
		};
		using iterator = const_iterator;

		NameMap() = default;

		size_t size() const { return this->pairs.size(); }
		bool empty() const { return this->pairs.empty(); }
		void clear()
		{
			this->pairs.clear();
			this->slots.clear();
			this->order.clear();
			this->ordered = true;
			++this->version;
		}
		// Room for count pairs without growing the table on the way; grows at least twofold, so that many small
		// reservations one after the other stay linear.
		void reserve(size_t count)
		{
			if (count > this->pairs.capacity())
			{
				this->pairs.reserve(std::max(count, this->pairs.capacity() * 2));
			}
			if (count * 2 > this->slots.size())
			{
				this->_rehash(count * 2);
			}
		}
		// Asks the processor for the key's first slot ahead of a lookup or an addition of it: with many keys the
		// table is larger than the caches, and the slot a miss.
		void prefetch(std::string_view key) const
		{
			if (!this->slots.empty())
			{
				__builtin_prefetch(&this->slots[NameMap::_hash(key) & (this->slots.size() - 1)]);
			}
		}

		// The stored value, or null.
		V* find(std::string_view key) { return const_cast<V*>(std::as_const(*this).find(key)); }
		const V* find(std::string_view key) const
		{
			if (this->pairs.empty())
			{
				return nullptr;
			}
			const uint32_t hash = NameMap::_hash(key);
			const size_t mask = this->slots.size() - 1;
			for (size_t i = hash & mask;; i = (i + 1) & mask)
			{
				const uint64_t slot = this->slots[i];
				if (slot == 0)
				{
					return nullptr;
				}
				if ((uint32_t)(slot >> 32) == hash)
				{
					const Pair& pair = this->pairs[(uint32_t)slot - 1];
					if (std::string_view(pair.first) == key)
					{
						return const_cast<V*>(&pair.second);
					}
				}
			}
		}
		bool hasKey(std::string_view key) const { return this->find(key) != nullptr; }
		bool contains(std::string_view key) const { return this->find(key) != nullptr; }
		// A copy of the stored value, or defaultValue when the key is absent.
		V tryGet(std::string_view key, const V& defaultValue) const
		{
			const V* found = this->find(key);
			return (found != nullptr ? *found : defaultValue);
		}
		// Adds the pair, or gives a present key the value.
		void set(String key, V value)
		{
			if (V* found = this->find(key))
			{
				*found = std::move(value);
				return;
			}
			if ((this->pairs.size() + 1) * 2 > this->slots.size())
			{
				this->_rehash(std::max<size_t>(this->slots.size() * 2, 16));
			}
			const uint32_t hash = NameMap::_hash(key);
			this->pairs.emplace_back(std::move(key), std::move(value));
			this->_place(hash, (uint32_t)this->pairs.size());
			this->ordered = false;
			++this->version;
		}
		// False when the key is absent.
		bool removeKey(std::string_view key)
		{
			if (this->pairs.empty())
			{
				return false;
			}
			const size_t mask = this->slots.size() - 1;
			size_t hole = this->_slotOf(key, NameMap::_hash(key));
			if (hole == SIZE_MAX)
			{
				return false;
			}
			const uint32_t index = (uint32_t)this->slots[hole] - 1;
			// Later slots of the run move back over the hole unless their own place lies between them and it.
			for (size_t i = (hole + 1) & mask; this->slots[i] != 0; i = (i + 1) & mask)
			{
				const size_t home = (uint32_t)(this->slots[i] >> 32) & mask;
				const bool stays = (hole <= i ? (hole < home && home <= i) : (hole < home || home <= i));
				if (!stays)
				{
					this->slots[hole] = this->slots[i];
					hole = i;
				}
			}
			this->slots[hole] = 0;
			const uint32_t last = (uint32_t)this->pairs.size() - 1;
			if (index != last)
			{
				const size_t moved = this->_slotOf(this->pairs[last].first, NameMap::_hash(this->pairs[last].first));
				this->pairs[index] = std::move(this->pairs[last]);
				this->slots[moved] = (this->slots[moved] & 0xFFFFFFFF00000000ull) | (uint64_t)(index + 1);
			}
			this->pairs.pop_back();
			this->ordered = false;
			++this->version;
			return true;
		}

		// In no particular order: for walks whose order nobody sees.
		const std::vector<Pair>& unordered() const { return this->pairs; }

		const_iterator begin() const
		{
			this->sortKeys();
			return const_iterator(this, 0);
		}
		const_iterator end() const { return const_iterator(this, this->pairs.size()); }

		// Calls visit(key, value) in ascending key order. A visit may change the map: the walk goes on with the
		// first key after the visited one, as a walk of an ordered tree would.
		template <class F> void forEachInKeyOrder(F visit) const
		{
			this->sortKeys();
			// Copies: the visit may remove the pair. The key's block is reused from one pair to the next.
			String key;
			size_t place = 0;
			while (place < this->order.size())
			{
				const Pair& pair = this->pairs[this->order[place]];
				key = pair.first;
				const V value = pair.second;
				const uint64_t before = this->version;
				visit(std::as_const(key), value);
				if (this->version == before)
				{
					++place;
					continue;
				}
				this->sortKeys();
				place = (size_t)(std::upper_bound(this->order.begin(), this->order.end(), key,
				                                  [this](const String& wanted, uint32_t index)
				                                  {
					                                  return static_cast<const std::string&>(wanted) <
					                                         static_cast<const std::string&>(this->pairs[index].first);
				                                  }) -
				                 this->order.begin());
			}
		}

	private:
		std::vector<Pair> pairs;
		// Empty, or the upper half the key's hash and the lower half its pair's index plus one.
		std::vector<uint64_t> slots;
		// The pairs' indices in key order while ordered.
		mutable std::vector<uint32_t> order;
		mutable bool ordered = true;
		// Counts changes, so that a walk learns that its visit changed the map.
		uint64_t version = 0;

		static uint32_t _hash(std::string_view key) { return (uint32_t)std::hash<std::string_view>()(key); }

		// Fewer keys than this are sorted by comparison: a radix pass costs its histogram whatever the count.
		static constexpr size_t RADIX_FROM = 256;

		// The key's first eight bytes as one number, the first the highest, zeros after a shorter key's end.
		static uint64_t _head(std::string_view key)
		{
			unsigned char bytes[8] = {};
			std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 8));
			uint64_t head = 0;
			for (unsigned char byte : bytes)
			{
				head = (head << 8) | byte;
			}
			return head;
		}

		size_t _slotOf(std::string_view key, uint32_t hash) const
		{
			const size_t mask = this->slots.size() - 1;
			for (size_t i = hash & mask;; i = (i + 1) & mask)
			{
				const uint64_t slot = this->slots[i];
				if (slot == 0)
				{
					return SIZE_MAX;
				}
				if ((uint32_t)(slot >> 32) == hash && std::string_view(this->pairs[(uint32_t)slot - 1].first) == key)
				{
					return i;
				}
			}
		}

		void _place(uint32_t hash, uint32_t indexPlusOne)
		{
			const size_t mask = this->slots.size() - 1;
			size_t i = hash & mask;
			while (this->slots[i] != 0)
			{
				i = (i + 1) & mask;
			}
			this->slots[i] = ((uint64_t)hash << 32) | indexPlusOne;
		}

		void _rehash(size_t wanted)
		{
			size_t count = 16;
			while (count < wanted)
			{
				count *= 2;
			}
			std::vector<uint64_t> old = std::move(this->slots);
			this->slots.assign(count, 0);
			for (uint64_t slot : old)
			{
				if (slot != 0)
				{
					this->_place((uint32_t)(slot >> 32), (uint32_t)slot);
				}
			}
		}

	public:
		// Makes the key order now (a copy takes it along). Ordered by the first eight bytes read as one number, a
		// radix sort of a byte a pass (passes where every key has the same byte skipped), then by the whole key
		// within a run of equal heads: linear in the number of keys, where a comparison sort's log factor shows at a
		// hundred thousand names.
		void sortKeys() const
		{
			if (this->ordered)
			{
				return;
			}
			struct Entry
			{
				uint64_t head;
				uint32_t index;
			};
			const size_t count = this->pairs.size();
			std::vector<Entry> entries(count);
			for (size_t i = 0; i < count; ++i)
			{
				entries[i] = Entry{NameMap::_head(this->pairs[i].first), (uint32_t)i};
			}
			auto byKey = [this](const Entry& a, const Entry& b)
			{
				if (a.head != b.head)
				{
					return a.head < b.head;
				}
				return static_cast<const std::string&>(this->pairs[a.index].first) <
				       static_cast<const std::string&>(this->pairs[b.index].first);
			};
			if (count < RADIX_FROM)
			{
				std::sort(entries.begin(), entries.end(), byKey);
			}
			else
			{
				std::vector<Entry> spare(count);
				size_t counts[8][256] = {};
				for (const Entry& entry : entries)
				{
					for (int digit = 0; digit < 8; ++digit)
					{
						++counts[digit][(entry.head >> (digit * 8)) & 0xFF];
					}
				}
				for (int digit = 0; digit < 8; ++digit)
				{
					size_t* bucket = counts[digit];
					if (bucket[(entries[0].head >> (digit * 8)) & 0xFF] == count)
					{
						continue;
					}
					size_t start = 0;
					for (int value = 0; value < 256; ++value)
					{
						const size_t size = bucket[value];
						bucket[value] = start;
						start += size;
					}
					for (const Entry& entry : entries)
					{
						spare[bucket[(entry.head >> (digit * 8)) & 0xFF]++] = entry;
					}
					entries.swap(spare);
				}
				// Keys of equal heads: longer than eight bytes, or holding zero bytes there.
				for (size_t first = 0; first < count;)
				{
					size_t last = first + 1;
					while (last < count && entries[last].head == entries[first].head)
					{
						++last;
					}
					if (last - first > 1)
					{
						std::sort(entries.begin() + first, entries.begin() + last, byKey);
					}
					first = last;
				}
			}
			this->order.resize(count);
			for (size_t i = 0; i < count; ++i)
			{
				this->order[i] = entries[i].index;
			}
			this->ordered = true;
		}
	};
} // namespace dorvik
