#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/String.h"

namespace vessaui
{
	// The name of a property and the kind of value its string stands for.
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
		};

		PropertyDescription(const dstr& name, const Type& type) : name(name), type(type) {}

		dstr getName() const { return this->name; }
		Type getType() const { return this->type; }

	protected:
		dstr name;
		Type type;
	};
} // namespace vessaui
