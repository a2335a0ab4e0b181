#pragma once

#include <compare>

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "ludra/Position2.h"
#include "strova/Serializable.h"

namespace tarvos
{
	// A named value of one fixed type that a map, a map object or the game state carries for level logic.
	// Every member is saved whatever the type; only the slot of the type has meaning.
	class Variable : public strova::Serializable, public bindra::Class
	{
	public:
		// Array codes are the element code + 1000.
		class Type : public dorvik::Enumeration
		{
		public:
			static const Type Invalid;
			static const Type Int;
			static const Type Float;
			static const Type Bool;
			static const Type String;
			static const Type Mvec2;
			static const Type Position2;
			static const Type IntArray;
			static const Type FloatArray;
			static const Type StringArray;
			static const Type Mvec2Array;

			Type() = default;
			// An unknown code throws dorvik::_EnumerationValueNotExistsException at the fixed position "[Variable:32]",
			// which is why this class spells out what DORVIK_ENUMERATION_CLASS would give.
			explicit Type(int code);
			Type(const Type& other) = default;
			Type& operator=(const Type& other) = default;
			bool operator==(const Type& other) const { return this->value == other.value; }
			std::strong_ordering operator<=>(const Type& other) const { return this->value <=> other.value; }
			// A copy of the registry: code -> name, ascending.
			static dmap<int, dstr> getValues() { return _registry(); }

		protected:
			Type(const dstr& name, int code);
			static dmap<int, dstr>& _registry();
			dmap<int, dstr>& _getRegistry() const override { return _registry(); }
		};

		dstr name;
		Type type;
		int valueInt = 0;
		float valueFloat = 0.0f;
		bool valueBool = false;
		dstr valueString;
		mvec2 valueMvec2;
		ludra::Position2 valuePosition2;
		darray<int> valueIntArray;
		darray<float> valueFloatArray;
		darray<dstr> valueStringArray;
		darray<mvec2> valueMvec2Array;

		Variable() = default;
		Variable(const dstr& name, const Type& type);
		~Variable() override;

		dstr getClassName() const override { return "tarvos::Variable"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.Variable"; }
		dstr getLuaMetatableName() const override { return "tarvos.Variable.__class_metatable"; }

		dstr getName() const { return this->name; }
		Type getType() const { return this->type; }

		// False for any other type; logs the refusal unless quiet.
		bool getBool(bool& out, bool quiet = false) const;
		// False without a message for any other type.
		bool getString(dstr& out) const;

		// Each stores only into a variable of exactly its type; otherwise it logs and answers false.
		bool setInt(int value);
		bool setFloat(float value);
		bool setBool(bool value);
		bool setString(const dstr& value);
		bool setMvec2(const mvec2& value);
		bool setPosition2(const ludra::Position2& value);
		bool setIntArray(const darray<int>& value);
		bool setFloatArray(const darray<float>& value);
		bool setStringArray(const darray<dstr>& value);
		bool setMvec2Array(const darray<mvec2>& value);

		// Array elements are joined by a tab.
		dstr valueToString() const;
		// <Variable (Type) name = 'value'>
		dstr toString() const;

		static void _registerLuaMethods();

	protected:
		// False (and the refusal logged) when the variable is not of that type.
		bool _checkWritable(const Type& wanted) const;
		template <class T> bool _store(const Type& wanted, T& slot, const T& value);
	};
} // namespace tarvos
