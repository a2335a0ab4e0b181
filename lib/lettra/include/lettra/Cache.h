#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/List.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "lettra/RenderLine.h"
#include "lettra/RenderText.h"
#include "lettra/Text.h"
#include "vessa/Color.h"

namespace lettra
{
	// The key of the renderer's caches: what a caller passed to draw or lay out a text. The colour's
	// alpha is always 255, so texts that only fade share an entry.
	class CacheEntryBasicText
	{
	public:
		dstr text;
		dstr fontName;
		mrect rect;
		Horizontal horizontal = Horizontal::CenterWrapped;
		Vertical vertical = Vertical::Center;
		vessa::Color color = vessa::Color(255, 255, 255, 255);
		mvec2 offset;

		CacheEntryBasicText() = default;
		virtual ~CacheEntryBasicText() = default;

		void set(const dstr& text, const dstr& fontName, const mrect& rect, const Horizontal& horizontal, const Vertical& vertical,
		         const vessa::Color& color, const mvec2& offset);
		// The alignment takes part in equality only.
		uint32_t hash() const;
		// Alpha is not compared.
		bool operator==(const CacheEntryBasicText& other) const;
	};

	class CacheEntryText : public CacheEntryBasicText
	{
	public:
		RenderText value;
	};

	class CacheEntryLines : public CacheEntryBasicText
	{
	public:
		darray<RenderLine> value;
	};

	// A first-in first-out cache of entries bucketed by key hash. Its size, for trimming and for
	// the log, is the number of buckets (distinct hashes), not of entries.
	template <class T> class Cache
	{
	public:
		explicit Cache(int maxSize) : maxSize(maxSize) {}

		int getSize() const { return (int)this->buckets.size(); }
		int getMaxSize() const { return this->maxSize; }
		// Negative means unbounded.
		void setMaxSize(int value) { this->maxSize = value; }

		// On a hit copies the stored value into key.value; a hit does not renew the entry.
		bool get(T& key) const
		{
			auto it = this->buckets.find(key.hash());
			if (it == this->buckets.end())
			{
				return false;
			}
			for (const T& entry : it->second)
			{
				if (entry == key)
				{
					key.value = entry.value;
					return true;
				}
			}
			return false;
		}

		void add(const T& entry)
		{
			this->buckets[entry.hash()].add(entry);
			this->order.add(entry);
		}

		// Removes the oldest entries while the bucket count is above the capacity; an entry that
		// shares its bucket leaves the count unchanged, so one pass may stay above it.
		void update()
		{
			if (this->maxSize < 0)
			{
				return;
			}
			int excess = this->getSize() - this->maxSize;
			if (excess <= 0)
			{
				return;
			}
			darray<T> oldest;
			auto it = this->order.begin();
			for (int i = 0; i < excess && it != this->order.end(); ++i, ++it)
			{
				oldest.add(*it);
			}
			for (const T& entry : oldest)
			{
				this->remove(entry);
			}
		}

		void remove(const T& entry)
		{
			uint32_t hash = entry.hash();
			auto bucket = this->buckets.find(hash);
			if (bucket != this->buckets.end())
			{
				darray<T>& entries = bucket->second;
				for (int i = 0; i < entries.size(); ++i)
				{
					if (entries[i] == entry)
					{
						entries.removeAt(i);
						break;
					}
				}
				if (entries.size() == 0)
				{
					this->buckets.erase(bucket);
				}
			}
			for (auto it = this->order.begin(); it != this->order.end(); ++it)
			{
				if (*it == entry)
				{
					this->order.erase(it);
					break;
				}
			}
		}

		void clear()
		{
			this->buckets.clear();
			this->order.clear();
		}

		// Oldest first.
		const dorvik::List<T>& getOrder() const { return this->order; }

	protected:
		int maxSize;
		dmap<uint32_t, darray<T>> buckets;
		dorvik::List<T> order;
	};
} // namespace lettra
