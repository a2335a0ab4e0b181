#include <algorithm>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/StreamBase.h"
#include "dorvik/Util.h"
#include "strova/Factory.h"
#include "strova/strova.h"

namespace strova
{
	namespace
	{
		// Name reference and type code: the fewest bytes a stored variable takes.
		constexpr uint64_t storedVariableSize = 5;

		template <class T> void loadMember(Variable* variable)
		{
			*static_cast<VPtr<T>*>(variable->pointer)->value = detail::load<T>();
		}

		bool isContainer(unsigned char code)
		{
			return code == code::Darray || code == code::Dmap;
		}
	} // namespace

	namespace detail
	{
		void readBytes(void* buffer, uint32_t count)
		{
			State& current = state();
			if (count == 0)
			{
				return;
			}
			unsigned char* bytes = static_cast<unsigned char*>(buffer);
			uint32_t total = 0;
			while (total < count)
			{
				const int chunk = (int)std::min<uint32_t>(count - total, 1u << 30);
				const int read = current.stream->readRaw(bytes + total, chunk);
				if (read <= 0)
				{
					break;
				}
				total += (uint32_t)read;
				current.remaining -= read;
			}
			if (total < count)
			{
				DORVIK_THROW(dorvik::format("Unexpected end of data: %u of %u bytes could be read", total, count));
			}
		}

		void checkCount(uint64_t count, uint64_t bytesEach, const dstr& what)
		{
			const int64_t remaining = state().remaining;
			const uint64_t left = remaining > 0 ? (uint64_t)remaining : 0;
			if (count * std::max<uint64_t>(bytesEach, 1) > left)
			{
				DORVIK_THROW(dorvik::format("Stored count of %s is larger than the data left: %llu, %llu bytes left", what.c_str(),
				                            (unsigned long long)count, (unsigned long long)left));
			}
		}

		uint32_t minimumSize(unsigned char code)
		{
			switch (code)
			{
			case code::Int8:
			case code::UInt8:
			case code::Bool:
				return 1;
			case code::Int16:
			case code::UInt16:
				return 2;
			case code::Int64:
			case code::UInt64:
			case code::Double:
			case code::Mvec2:
				return 8;
			case code::Mvec3:
				return 12;
			case code::Dversion:
			case code::Mrect:
				return 16;
			case code::None:
				return 0;
			// 32-bit numbers, enumeration values, string and object references, container counts.
			default:
				return 4;
			}
		}

		void storeObject(ObjectSlot& slot, Serializable* object, const dstr& variableName)
		{
			if (!slot.set(object))
			{
				DORVIK_THROW(dorvik::format("Variable '%s' cannot hold an object of class '%s'", variableName.c_str(),
				                            object->getClassName().c_str()));
			}
		}

		Serializable* createObject(ObjectSlot& slot, const dstr& className, const dstr& variableName)
		{
			Serializable* object = Factory::create(className);
			if (!slot.set(object))
			{
				delete object;
				DORVIK_THROW(dorvik::format("Variable '%s' cannot hold an object of class '%s'", variableName.c_str(), className.c_str()));
			}
			return object;
		}

		void warnUnknownAndMissing(const dstr& className, const darray<dstr>& unknown, const VariableList& missing)
		{
			if (unknown.size() > 0)
			{
				dlog::warn(logTag, className + " - Variables not part of class definition: " + dorvik::joined(unknown, ","));
			}
			if (missing.variables.size() > 0)
			{
				darray<dstr> names;
				for (Variable* variable : missing.variables)
				{
					names.add(variable->name);
				}
				dlog::warn(logTag, className + " - Not all variables were previously saved: " + dorvik::joined(names, ","));
			}
		}
	} // namespace detail

	Type::Identifier _readTypeCode()
	{
		return Type::Identifier::fromUint(detail::load<uint8_t>());
	}

	void _readObject(ObjectSlot& target, const dstr& variableName)
	{
		detail::State& state = detail::state();
		if (state.header.objectNumbers)
		{
			const uint32_t number = detail::load<uint32_t>();
			if (number == 0)
			{
				target.set(nullptr);
				return;
			}
			if (number <= (uint32_t)state.objects.size())
			{
				detail::storeObject(target, state.objects[(int)number - 1], variableName);
				return;
			}
		}
		dstr className;
		_readString(className);
		Serializable* object = target.get();
		// An object that the target already holds is read into, whatever class the data names.
		if (object == nullptr)
		{
			object = detail::createObject(target, className, variableName);
		}
		if (state.header.objectNumbers)
		{
			_assignObjectId(object);
		}
		detail::VariableList list(object->getVariables());
		const uint32_t count = detail::load<uint32_t>();
		detail::checkCount(count, storedVariableSize, "variables of " + className);
		darray<dstr> unknown;
		for (uint32_t i = 0; i < count; ++i)
		{
			dstr name;
			_readString(name);
			const int index = list.find(name);
			const Type::Identifier stored = _readTypeCode();
			if (index < 0)
			{
				unknown.add(name);
				_skipValue(stored);
				continue;
			}
			Variable* variable = list.variables[index];
			const unsigned char declared = variable->type->getCode();
			if (declared == stored.value)
			{
				_readVariable(stored, variable, variable->name);
			}
			else if (_isCompatibleType(declared, (unsigned char)stored.value))
			{
				dlog::warn(logTag, "Using compatible type for: " + variable->name);
				_readCompatibleValue(stored, variable);
			}
			else
			{
				detail::fail("Deserialize", 299, "Variable type of '%s' has changed. Expected: %02X, Got: %02X", variable->name.c_str(),
				             declared, (unsigned)stored.value);
			}
			list.removeAt(index);
		}
		detail::warnUnknownAndMissing(className, unknown, list);
	}

	void _readVariable(Type::Identifier code, Variable* variable, const dstr& variableName)
	{
		switch (code.value)
		{
		case code::Int8:
			return loadMember<int8_t>(variable);
		case code::UInt8:
			return loadMember<uint8_t>(variable);
		case code::Int16:
			return loadMember<int16_t>(variable);
		case code::UInt16:
			return loadMember<uint16_t>(variable);
		case code::Int32:
			return loadMember<int32_t>(variable);
		case code::UInt32:
			return loadMember<uint32_t>(variable);
		case code::Int64:
			return loadMember<int64_t>(variable);
		case code::UInt64:
			return loadMember<uint64_t>(variable);
		case code::Float:
			return loadMember<float>(variable);
		case code::Double:
			return loadMember<double>(variable);
		case code::Bool:
			*static_cast<VPtr<bool>*>(variable->pointer)->value = detail::load<uint8_t>() != 0;
			return;
		case code::Dstr:
			return _readString(*static_cast<VPtr<dstr>*>(variable->pointer)->value);
		case code::Dversion:
		{
			dversion& version = *static_cast<VPtr<dversion>*>(variable->pointer)->value;
			version.major = detail::load<uint32_t>();
			version.minor = detail::load<uint32_t>();
			version.revision = detail::load<uint32_t>();
			version.build = detail::load<uint32_t>();
			return;
		}
		case code::Denum:
			// Stored as it is, not checked against the enumeration's registered values.
			static_cast<EnumerationPtr*>(variable->pointer)->target().value = (int)detail::load<uint32_t>();
			return;
		case code::Mrect:
		{
			mrect& rect = *static_cast<VPtr<mrect>*>(variable->pointer)->value;
			rect.x = detail::load<float>();
			rect.y = detail::load<float>();
			rect.w = detail::load<float>();
			rect.h = detail::load<float>();
			return;
		}
		case code::Mvec2:
		{
			mvec2& vector = *static_cast<VPtr<mvec2>*>(variable->pointer)->value;
			vector.x = detail::load<float>();
			vector.y = detail::load<float>();
			return;
		}
		case code::Mvec3:
		{
			mvec3& vector = *static_cast<VPtr<mvec3>*>(variable->pointer)->value;
			vector.x = detail::load<float>();
			vector.y = detail::load<float>();
			vector.z = detail::load<float>();
			return;
		}
		case code::Object:
			return _readObject(*static_cast<ObjectSlot*>(variable->pointer), variableName);
		case code::ValueObject:
		{
			// A stored null or number only changes the stand-in, never the member object.
			Serializable* member = static_cast<ValueObjectPtr*>(variable->pointer)->target();
			detail::PlainSlot slot(member);
			return _readObject(slot, variableName);
		}
		case code::Darray:
		case code::Dmap:
			return _readContainer(variable, code);
		default:
			return;
		}
	}

	void _readCompatibleValue(Type::Identifier stored, Variable* variable)
	{
		switch (stored.value)
		{
		case code::Int8:
			return variable->loadCompatible(detail::load<int8_t>());
		case code::UInt8:
			return variable->loadCompatible(detail::load<uint8_t>());
		case code::Int16:
			return variable->loadCompatible(detail::load<int16_t>());
		case code::UInt16:
			return variable->loadCompatible(detail::load<uint16_t>());
		case code::Int32:
			return variable->loadCompatible(detail::load<int32_t>());
		case code::UInt32:
			return variable->loadCompatible(detail::load<uint32_t>());
		case code::Int64:
			return variable->loadCompatible(detail::load<int64_t>());
		case code::UInt64:
			return variable->loadCompatible(detail::load<uint64_t>());
		case code::Float:
			return variable->loadCompatible(detail::load<float>());
		case code::Double:
			return variable->loadCompatible(detail::load<double>());
		default:
			return;
		}
	}

	void _readContainer(Variable* variable, Type::Identifier stored)
	{
		variable->containerSize = detail::load<uint32_t>();
		if (variable->containerSize == 0)
		{
			return;
		}
		detail::checkCount(variable->containerSize, 1, "elements of " + variable->name);
		const uint32_t typeCount = detail::load<uint32_t>();
		const int declaredCount = variable->type->subTypes.size();
		if (typeCount != (uint32_t)declaredCount)
		{
			detail::fail("Deserialize", 105, "Number of types for container does not match. Expected: %d, Got: %d", declaredCount,
			             (int)typeCount);
		}
		darray<unsigned char> codes;
		for (uint32_t i = 0; i < typeCount; ++i)
		{
			const unsigned char code = (unsigned char)_readTypeCode().value;
			if (isContainer(code))
			{
				detail::fail("Deserialize", 113, "Template container within a template container detected, not supported: %02X", code);
			}
			codes.add(code);
		}
		if (typeCount == 1)
		{
			detail::checkCount(variable->containerSize, detail::minimumSize(codes[0]), "elements of " + variable->name);
		}
		variable->createSubVariables(stored);
		if (typeCount == 1 && variable->subVariables.size() > 0)
		{
			const Type::Identifier element = Type::Identifier::fromUint(codes[0]);
			const unsigned char declared = variable->type->subTypes[0]->getCode();
			if (declared == codes[0])
			{
				for (Variable* subVariable : variable->subVariables)
				{
					_readVariable(element, subVariable, variable->name);
				}
			}
			else if (_isCompatibleType(declared, codes[0]))
			{
				dlog::warn(logTag, "Using compatible subtype for: " + variable->name);
				for (Variable* subVariable : variable->subVariables)
				{
					_readCompatibleValue(element, subVariable);
				}
			}
			else
			{
				detail::fail("Deserialize", 143, "Variable subtype of '%s' has changed. Expected: %02X, Got: %02X", variable->name.c_str(),
				             declared, codes[0]);
			}
		}
		else if (typeCount == 2)
		{
			darray<dstr> sizes;
			bool same = true;
			for (Variable* subVariable : variable->subVariables)
			{
				_readVariable(subVariable->type->identifier, subVariable, variable->name);
				same = same && (sizes.size() == 0 || subVariable->containerSize == variable->subVariables[0]->containerSize);
				sizes.add(dstr(subVariable->containerSize));
			}
			if (!same)
			{
				detail::fail("Deserialize", 127, "Variable '%s' has container sub-variables that have different sizes: %s",
				             variable->name.c_str(), dorvik::joined(sizes, ",").c_str());
			}
		}
		if (stored.value == code::Dmap)
		{
			variable->applyDmapSubVariables(stored);
		}
	}

	bool _getPooledString(uint32_t number, dstr& target)
	{
		const darray<dstr>& strings = detail::state().strings;
		if (number == 0)
		{
			target.clear();
			return true;
		}
		if (number <= (uint32_t)strings.size())
		{
			target = strings[(int)number - 1];
			return true;
		}
		return false;
	}

	void _readString(dstr& target)
	{
		detail::State& state = detail::state();
		if (state.header.stringNumbers)
		{
			const uint32_t number = detail::load<uint32_t>();
			if (_getPooledString(number, target))
			{
				return;
			}
		}
		const uint32_t length = detail::load<uint32_t>();
		detail::checkCount(length, 1, "bytes of a string");
		target.assign(length, '\0');
		detail::readBytes(target.data(), length);
		// The text ends at its first zero byte, as the stream's string load has it.
		const size_t end = target.find('\0');
		if (end != dstr::npos)
		{
			target.resize(end);
		}
		if (state.header.stringNumbers)
		{
			_assignStringId(target);
		}
	}

	bool _skipValue(Type::Identifier stored)
	{
		unsigned char buffer[16];
		switch (stored.value)
		{
		case code::None:
			return false;
		case code::Dstr:
		{
			dstr ignored;
			_readString(ignored);
			return true;
		}
		case code::Object:
		case code::ValueObject:
			_skipObject();
			return true;
		case code::Darray:
		case code::Dmap:
			return _skipContainer(stored);
		default:
			detail::readBytes(buffer, detail::minimumSize((unsigned char)stored.value));
			return true;
		}
	}

	void _skipObject()
	{
		detail::State& state = detail::state();
		if (state.header.objectNumbers)
		{
			const uint32_t number = detail::load<uint32_t>();
			if (number == 0 || number <= (uint32_t)state.objects.size())
			{
				return;
			}
		}
		dstr className;
		_readString(className);
		if (state.header.objectNumbers)
		{
			// The number is taken, so later numbers stay aligned; a reference to it yields null.
			state.objects.add(nullptr);
		}
		const uint32_t count = detail::load<uint32_t>();
		detail::checkCount(count, storedVariableSize, "variables of " + className);
		for (uint32_t i = 0; i < count; ++i)
		{
			dstr name;
			_readString(name);
			_skipValue(_readTypeCode());
		}
	}

	bool _skipContainer(Type::Identifier stored)
	{
		const uint32_t count = detail::load<uint32_t>();
		if (count == 0)
		{
			return true;
		}
		detail::checkCount(count, 1, "elements of a skipped container");
		const uint32_t typeCount = detail::load<uint32_t>();
		const int expected = stored.value == code::Dmap ? 2 : 1;
		if (typeCount != (uint32_t)expected)
		{
			detail::fail("Deserialize", 170, "Number of types for container does not match. Expected: %d, Got: %d", expected,
			             (int)typeCount);
		}
		darray<Type::Identifier> codes;
		for (uint32_t i = 0; i < typeCount; ++i)
		{
			codes.add(_readTypeCode());
		}
		if (stored.value == code::Dmap)
		{
			const Type::Identifier array = Type::Identifier::fromUint(code::Darray);
			_skipContainer(array);
			_skipContainer(array);
			return true;
		}
		detail::checkCount(count, detail::minimumSize((unsigned char)codes[0].value), "elements of a skipped container");
		for (uint32_t i = 0; i < count; ++i)
		{
			_skipValue(codes[0]);
		}
		return true;
	}
} // namespace strova
