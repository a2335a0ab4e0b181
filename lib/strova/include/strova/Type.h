#pragma once

#include <cstddef>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"

namespace strova
{
	// The type codes as constants, for switches and templates; Type::Identifier holds the same values by name.
	namespace code
	{
		constexpr unsigned char None = 0x00;
		constexpr unsigned char Int8 = 0x01;
		constexpr unsigned char UInt8 = 0x02;
		constexpr unsigned char Int16 = 0x03;
		constexpr unsigned char UInt16 = 0x04;
		constexpr unsigned char Int32 = 0x05;
		constexpr unsigned char UInt32 = 0x06;
		constexpr unsigned char Int64 = 0x07;
		constexpr unsigned char UInt64 = 0x08;
		constexpr unsigned char Float = 0x21;
		constexpr unsigned char Double = 0x22;
		constexpr unsigned char Bool = 0x41;
		constexpr unsigned char ValueObject = 0x61;
		constexpr unsigned char Object = 0x62;
		constexpr unsigned char Dstr = 0x81;
		constexpr unsigned char Dversion = 0x82;
		constexpr unsigned char Denum = 0x83;
		constexpr unsigned char Mrect = 0x91;
		constexpr unsigned char Mvec2 = 0x92;
		constexpr unsigned char Mvec3 = 0x93;
		constexpr unsigned char Darray = 0xA1;
		constexpr unsigned char Dmap = 0xC1;
	} // namespace code

	// The type of one bound member: its code and, for Darray and Dmap, the element type or the key and value types.
	class Type
	{
	public:
		// The one-byte type codes that stored data carries.
		class Identifier : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Identifier);

		public:
			static const Identifier None;
			static const Identifier Int8;
			static const Identifier UInt8;
			static const Identifier Int16;
			static const Identifier UInt16;
			static const Identifier Int32;
			static const Identifier UInt32;
			static const Identifier Int64;
			static const Identifier UInt64;
			static const Identifier Float;
			static const Identifier Double;
			static const Identifier Bool;
			static const Identifier ValueObject;
			static const Identifier Object;
			static const Identifier Dstr;
			static const Identifier Dversion;
			static const Identifier Denum;
			static const Identifier Mrect;
			static const Identifier Mvec2;
			static const Identifier Mvec3;
			static const Identifier Darray;
			static const Identifier Dmap;

			// Any value that is not one of the codes throws _EnumerationValueNotExistsException at "[Type:62]".
			static Identifier fromUint(unsigned int value);
		};

		Identifier identifier;
		// Owned: one for Darray (the element), two for Dmap (key, then value), none otherwise.
		darray<Type*> subTypes;

		// Code None, no sub types.
		Type() = default;
		explicit Type(unsigned char code);
		~Type();
		Type(const Type&) = delete;
		// Made and freed by the thousand in every call: kept on a free list of the thread (src/Pool.cpp).
		static void* operator new(size_t size);
		static void operator delete(void* pointer, size_t size);
		Type& operator=(const Type&) = delete;

		unsigned char getCode() const { return (unsigned char)this->identifier.value; }
		void setCode(unsigned char code) { this->identifier.value = code; }
	};
} // namespace strova
