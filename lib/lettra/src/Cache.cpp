/*
 * Fills, hashes and compares the keys of cached text results. Colour counts without its alpha
 * throughout, so one key serves every opacity of the same text. Equal hashes do not prove equal
 * keys; operator== decides.
 */
#include "lettra/Cache.h"

#include <bit>

namespace lettra
{
	namespace
	{
		// Folds each byte into one of four lanes by its index modulo 4: in "abcde" both 'a' and
		// 'e' land in the lowest byte.
		uint32_t hashBytes(uint32_t hash, const dstr& text)
		{
			int count = (int)text.size();
			for (int i = 0; i < count; ++i)
			{
				// Bytes above 0x7F are sign-extended and so set the high bits too.
				int32_t byte = (int8_t)text[i];
				hash ^= (uint32_t)byte << (8 * (i % 4));
			}
			return hash;
		}
	} // namespace

	void CacheEntryBasicText::set(const dstr& text, const dstr& fontName, const mrect& rect, const Horizontal& horizontal,
	                              const Vertical& vertical, const vessa::Color& color, const mvec2& offset)
	{
		this->text = text;
		this->fontName = fontName;
		this->rect = rect;
		this->horizontal = horizontal;
		this->vertical = vertical;
		// Alpha is fixed at 255 because drawing applies it later.
		this->color = vessa::Color(color.r, color.g, color.b, 255);
		this->offset = offset;
	}

	// horizontal takes no part: keys that differ only there share a hash and are told apart by
	// operator==.
	uint32_t CacheEntryBasicText::hash() const
	{
		uint32_t result = 0xFFFFFFFFu;
		result = hashBytes(result, this->text);
		result = hashBytes(result, this->fontName);
		result ^= std::bit_cast<uint32_t>(this->rect.x);
		result ^= std::bit_cast<uint32_t>(this->rect.y);
		result ^= std::bit_cast<uint32_t>(this->rect.w);
		result ^= std::bit_cast<uint32_t>(this->rect.h);
		result ^= std::bit_cast<uint32_t>(this->offset.x);
		result ^= std::bit_cast<uint32_t>(this->offset.y);
		result ^= (uint32_t)this->vertical.value & 0xFFFFu;
		result ^= ((((uint32_t)this->color.b * 256u) ^ this->color.g) * 256u ^ this->color.r) * 256u;
		return result;
	}

	bool CacheEntryBasicText::operator==(const CacheEntryBasicText& other) const
	{
		return this->text == other.text && this->fontName == other.fontName && this->rect == other.rect &&
		       this->horizontal == other.horizontal && this->vertical == other.vertical && this->color.r == other.color.r &&
		       this->color.g == other.color.g && this->color.b == other.color.b && this->offset == other.offset;
	}
} // namespace lettra
