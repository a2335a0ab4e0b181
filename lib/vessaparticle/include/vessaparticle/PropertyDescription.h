#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/String.h"

namespace vessaparticle
{
	// A property of a particle class: its name and the kind of text it takes.
	class PropertyDescription
	{
	public:
		class Type : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Type);

		public:
			static const Type Int;
			static const Type Float;
			static const Type Char;
			static const Type UChar;
			static const Type Bool;
			static const Type String;
			static const Type Enum;
			static const Type Mrect;
			static const Type Mvec2;
			static const Type Mvec3;
			static const Type Color;
			static const Type RangeFloat;
			static const Type RangeMvec2;
			static const Type RangeMvec3;
			static const Type TimingColor;
			static const Type TimingFloat;
			static const Type TimingMvec2;
		};

		dstr name;
		Type type;

		PropertyDescription(const dstr& name, const Type& type) : name(name), type(type) {}
	};
} // namespace vessaparticle
