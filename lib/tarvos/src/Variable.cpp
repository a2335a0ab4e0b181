/*
 * Holds a named value that can be one of several types, with a separate member for each type and
 * the type field deciding which one counts. The setters go through _store, which refuses a value
 * of another type, and the getters make the same check before they copy a value out. valueToString
 * picks the member by type to give it as text, while getVariables hands all members to strova. The
 * Type constants enter their codes in a shared registry during static initialization, and
 * Type(int) accepts only codes found there.
 */
#include "tarvos/Variable.h"

#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/tarvos.h"

namespace tarvos
{
	namespace
	{
		strova::Registration<Variable> registration("tarvos::Variable");

		dstr floatText(float value)
		{
			// "%f" prints six decimals, so 1.5 becomes "1.500000".
			return dorvik::format("%f", value);
		}

		dstr vectorText(const mvec2& value)
		{
			return floatText(value.x) + "," + floatText(value.y);
		}

		dstr positionText(const ludra::Position2& value)
		{
			return dorvik::format("%d,%d", value.x, value.y);
		}

		// A tab separates the elements because vectors and positions already contain commas: (1,
		// 2) and (3, 4) become "1.000000,2.000000", a tab and "3.000000,4.000000". An empty array
		// gives an empty string.
		template <class T, class F> dstr joinedText(const darray<T>& values, F text)
		{
			darray<dstr> parts;
			for (const T& value : values)
			{
				parts.add(text(value));
			}
			return dorvik::joined(parts, "\t");
		}
	} // namespace

	// Registered in this order, before anything can ask for them by code.
	const Variable::Type Variable::Type::Invalid("Invalid", 0);
	const Variable::Type Variable::Type::Int("Int", 101);
	const Variable::Type Variable::Type::Float("Float", 102);
	const Variable::Type Variable::Type::Bool("Bool", 103);
	const Variable::Type Variable::Type::String("String", 201);
	const Variable::Type Variable::Type::Mvec2("Mvec2", 301);
	const Variable::Type Variable::Type::Position2("Position2", 302);
	// An array's code is its element's code plus 1000, as with Int 101 and IntArray 1101. Bool and
	// Position2 have no array type. Scripts pass these codes to createVariable, so changing one
	// breaks them.
	const Variable::Type Variable::Type::IntArray("IntArray", 1101);
	const Variable::Type Variable::Type::FloatArray("FloatArray", 1102);
	const Variable::Type Variable::Type::StringArray("StringArray", 1201);
	const Variable::Type Variable::Type::Mvec2Array("Mvec2Array", 1301);

	// Turns a plain number into a type and throws if no constant has that code: 101 gives Int, 104
	// throws. Code 0 is accepted, because Invalid is registered as well.
	Variable::Type::Type(int code) : dorvik::Enumeration()
	{
		if (!_registry().hasKey(code))
		{
			throw dorvik::_EnumerationValueNotExistsException(code, "Variable", 32);
		}
		this->value = code;
	}

	// Meant for the constants above: it does not check the code but registers it.
	Variable::Type::Type(const dstr& name, int code) : dorvik::Enumeration()
	{
		this->value = code;
		this->_registerValue(name, code);
	}

	dmap<int, dstr>& Variable::Type::_registry()
	{
		// A local static is created on first use, so the registry exists by the time the first
		// constant registers, whatever the order of static initialization.
		static dmap<int, dstr> registry;
		return registry;
	}

	// Sets no value member; the matching setter has to supply the value.
	Variable::Variable(const dstr& name, const Type& type) : name(name), type(type) {}

	Variable::~Variable() = default;

	darray<strova::Variable*> Variable::getVariables()
	{
		// The inherited variables come first. All value members are listed whatever the current
		// type is, and a new one must be added here too.
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(name));
		variables.add(STROVA_VARIABLE(type));
		variables.add(STROVA_VARIABLE(valueInt));
		variables.add(STROVA_VARIABLE(valueFloat));
		variables.add(STROVA_VARIABLE(valueBool));
		variables.add(STROVA_VARIABLE(valueString));
		variables.add(STROVA_VARIABLE(valueMvec2));
		variables.add(STROVA_VARIABLE(valuePosition2));
		variables.add(STROVA_VARIABLE(valueIntArray));
		variables.add(STROVA_VARIABLE(valueFloatArray));
		variables.add(STROVA_VARIABLE(valueStringArray));
		variables.add(STROVA_VARIABLE(valueMvec2Array));
		return variables;
	}

	// On a type mismatch out keeps its old value; quiet only suppresses the log message, not the
	// false result.
	bool Variable::getBool(bool& out, bool quiet) const
	{
		if (this->type != Type::Bool)
		{
			if (!quiet)
			{
				dlog::error(logTag, dorvik::format("Cannot get variable '%s', not of type '%s'!", this->name.c_str(),
				                                   Type::Bool.getName().c_str()));
			}
			return false;
		}
		out = this->valueBool;
		return true;
	}

	// Unlike getBool, a mismatch is not logged; out is left alone here too.
	bool Variable::getString(dstr& out) const
	{
		if (this->type != Type::String)
		{
			return false;
		}
		out = this->valueString;
		return true;
	}

	// The types must be equal and nothing is converted, so setInt() on a Float variable is
	// refused.
	bool Variable::_checkWritable(const Type& wanted) const
	{
		if (this->type == wanted)
		{
			return true;
		}
		dlog::error(logTag, dorvik::format("Cannot set variable '%s', not of type '%s'!", this->name.c_str(), wanted.getName().c_str()));
		return false;
	}

	// Each setter pairs a type with its member. The two must agree, or valueToString and the
	// getters would read a member that was never written.
	bool Variable::setInt(int value)
	{
		return this->_store(Type::Int, this->valueInt, value);
	}

	bool Variable::setFloat(float value)
	{
		return this->_store(Type::Float, this->valueFloat, value);
	}

	bool Variable::setBool(bool value)
	{
		return this->_store(Type::Bool, this->valueBool, value);
	}

	bool Variable::setString(const dstr& value)
	{
		return this->_store(Type::String, this->valueString, value);
	}

	bool Variable::setMvec2(const mvec2& value)
	{
		return this->_store(Type::Mvec2, this->valueMvec2, value);
	}

	bool Variable::setPosition2(const ludra::Position2& value)
	{
		return this->_store(Type::Position2, this->valuePosition2, value);
	}

	bool Variable::setIntArray(const darray<int>& value)
	{
		return this->_store(Type::IntArray, this->valueIntArray, value);
	}

	bool Variable::setFloatArray(const darray<float>& value)
	{
		return this->_store(Type::FloatArray, this->valueFloatArray, value);
	}

	bool Variable::setStringArray(const darray<dstr>& value)
	{
		return this->_store(Type::StringArray, this->valueStringArray, value);
	}

	bool Variable::setMvec2Array(const darray<mvec2>& value)
	{
		return this->_store(Type::Mvec2Array, this->valueMvec2Array, value);
	}

	// slot refers to the member itself, so the assignment changes this object. The check comes
	// first, so a refused call leaves the old value in place.
	template <class T> bool Variable::_store(const Type& wanted, T& slot, const T& value)
	{
		if (!this->_checkWritable(wanted))
		{
			return false;
		}
		slot = value;
		return true;
	}

	dstr Variable::valueToString() const
	{
		// The constants are objects, not integral constants, so this is a chain of comparisons
		// instead of a switch.
		const Type& type = this->type;
		if (type == Type::Int)
		{
			return dorvik::format("%d", this->valueInt);
		}
		if (type == Type::Float)
		{
			return floatText(this->valueFloat);
		}
		if (type == Type::Bool)
		{
			return this->valueBool ? "true" : "false";
		}
		if (type == Type::String)
		{
			return this->valueString;
		}
		if (type == Type::Mvec2)
		{
			return vectorText(this->valueMvec2);
		}
		if (type == Type::Position2)
		{
			return positionText(this->valuePosition2);
		}
		if (type == Type::IntArray)
		{
			return joinedText(this->valueIntArray, [](int value) { return dorvik::format("%d", value); });
		}
		if (type == Type::FloatArray)
		{
			return joinedText(this->valueFloatArray, floatText);
		}
		if (type == Type::StringArray)
		{
			return joinedText(this->valueStringArray, [](const dstr& value) { return value; });
		}
		if (type == Type::Mvec2Array)
		{
			return joinedText(this->valueMvec2Array, vectorText);
		}
		// Reached for Invalid and for a type that has no branch above; a new type needs its own
		// branch.
		return "";
	}

	dstr Variable::toString() const
	{
		// The temporary strings live until the end of the full expression, so their c_str()
		// pointers stay valid during the call.
		return dorvik::format("<Variable (%s) %s = '%s'>", this->type.getName().c_str(), this->name.c_str(), this->valueToString().c_str());
	}
} // namespace tarvos
