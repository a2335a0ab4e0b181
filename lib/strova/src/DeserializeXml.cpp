#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "dorvikxml/Node.h"
#include "strova/strova.h"

namespace strova
{
	namespace
	{
		using dorvikxml::Node;

		template <class T> void setMember(Variable* variable, T value)
		{
			*static_cast<VPtr<T>*>(variable->pointer)->value = value;
		}

		bool isContainer(unsigned char code)
		{
			return code == code::Darray || code == code::Dmap;
		}

		Type::Identifier typeOf(const Node* node)
		{
			return Type::Identifier::fromUint(node->getString("type").unhex());
		}

		// The codes of "sub_types": hexadecimal, separated by commas, empty parts dropped.
		darray<unsigned char> subTypesOf(const Node* node)
		{
			darray<unsigned char> codes;
			for (const dstr& part : node->getString("sub_types").split(',', -1, true))
			{
				codes.add((unsigned char)Type::Identifier::fromUint(part.unhex()).value);
			}
			return codes;
		}

		// Where an object element is expected, an element of another name stands for its first child.
		Node* objectElement(Node* node)
		{
			if (node->name == "Object")
			{
				return node;
			}
			if (node->children.size() == 0)
			{
				DORVIK_THROW(dorvik::format("Element '%s' holds no object element", node->name.c_str()));
			}
			return node->children[0];
		}

		// The first 2, 3 or 4 comma-separated numbers of "value"; too few parts throw _ContainerIndexException.
		darray<float> floatsOf(const Node* node, int count)
		{
			const darray<dstr> parts = node->getString("value").split(',');
			darray<float> values;
			for (int i = 0; i < count; ++i)
			{
				values.add(parts[i].toFloat());
			}
			return values;
		}
	} // namespace

	void _readXmlObject(Node* node, ObjectSlot& target, const dstr& variableName)
	{
		detail::State& state = detail::state();
		Node* element = objectElement(node);
		if (element->hasProperty("id"))
		{
			const uint32_t id = element->getUInt("id");
			if (id == 0)
			{
				target.set(nullptr);
				return;
			}
			if (id <= (uint32_t)state.objects.size())
			{
				detail::storeObject(target, state.objects[(int)id - 1], variableName);
				return;
			}
		}
		const dstr className = element->getString("name");
		Serializable* object = target.get();
		if (object == nullptr)
		{
			object = detail::createObject(target, className, variableName);
		}
		_assignObjectId(object);
		detail::VariableList list(object->getVariables());
		darray<dstr> unknown;
		for (Node* child : element->children)
		{
			const dstr name = child->getString("name");
			const int index = list.find(name);
			const Type::Identifier stored = typeOf(child);
			if (index < 0)
			{
				unknown.add(name);
				_skipXmlValue(child, stored);
				continue;
			}
			Variable* variable = list.variables[index];
			const unsigned char declared = variable->type->getCode();
			if (declared == stored.value)
			{
				_readXmlVariable(variable, child, stored, variable->name);
			}
			else if (_isCompatibleType(declared, (unsigned char)stored.value))
			{
				dlog::warn(logTag, "Using compatible type for: " + variable->name);
				_readXmlCompatibleValue(stored, child, variable);
			}
			else
			{
				detail::fail("DeserializeXml", 293, "Variable type of '%s' has changed. Expected: %02X, Got: %02X", variable->name.c_str(),
				             declared, (unsigned)stored.value);
			}
			list.removeAt(index);
		}
		detail::warnUnknownAndMissing(className, unknown, list);
	}

	void _readXmlObjects(Node* node, darray<Serializable*>& out)
	{
		for (Node* child : node->children)
		{
			Serializable* object = nullptr;
			detail::PlainSlot slot(object);
			_readXmlObject(child, slot, "");
			out.add(object);
		}
	}

	void _readXmlVariable(Variable* variable, Node* node, Type::Identifier code, const dstr& variableName)
	{
		switch (code.value)
		{
		case code::Int8:
			return setMember<int8_t>(variable, node->getInt8("value"));
		case code::UInt8:
			return setMember<uint8_t>(variable, node->getUInt8("value"));
		case code::Int16:
			return setMember<int16_t>(variable, node->getInt16("value"));
		case code::UInt16:
			return setMember<uint16_t>(variable, node->getUInt16("value"));
		case code::Int32:
			return setMember<int32_t>(variable, node->getInt("value"));
		case code::UInt32:
			return setMember<uint32_t>(variable, node->getUInt("value"));
		case code::Int64:
			return setMember<int64_t>(variable, node->getInt64("value"));
		case code::UInt64:
			return setMember<uint64_t>(variable, node->getUInt64("value"));
		case code::Float:
			return setMember<float>(variable, node->getFloat("value"));
		case code::Double:
			return setMember<double>(variable, node->getDouble("value"));
		case code::Bool:
			return setMember<bool>(variable, node->getBool("value"));
		case code::Dstr:
			return setMember<dstr>(variable, node->getString("value"));
		case code::Dversion:
			return static_cast<VPtr<dversion>*>(variable->pointer)->value->set(node->getString("value"));
		case code::Denum:
			static_cast<EnumerationPtr*>(variable->pointer)->target().value = node->getInt("value");
			return;
		case code::Mrect:
		{
			const darray<float> values = floatsOf(node, 4);
			return setMember<mrect>(variable, mrect(values[0], values[1], values[2], values[3]));
		}
		case code::Mvec2:
		{
			const darray<float> values = floatsOf(node, 2);
			return setMember<mvec2>(variable, mvec2(values[0], values[1]));
		}
		case code::Mvec3:
		{
			const darray<float> values = floatsOf(node, 3);
			return setMember<mvec3>(variable, mvec3(values[0], values[1], values[2]));
		}
		case code::Object:
			return _readXmlObject(node, *static_cast<ObjectSlot*>(variable->pointer), variableName);
		case code::ValueObject:
		{
			Serializable* member = static_cast<ValueObjectPtr*>(variable->pointer)->target();
			detail::PlainSlot slot(member);
			return _readXmlObject(node, slot, variableName);
		}
		case code::Darray:
		case code::Dmap:
			return _readXmlContainer(node, variable, code);
		default:
			return;
		}
	}

	void _readXmlCompatibleValue(Type::Identifier stored, Node* node, Variable* variable)
	{
		switch (stored.value)
		{
		case code::Int8:
			return variable->loadCompatible(node->getInt8("value"));
		case code::UInt8:
			return variable->loadCompatible(node->getUInt8("value"));
		case code::Int16:
			return variable->loadCompatible(node->getInt16("value"));
		case code::UInt16:
			return variable->loadCompatible(node->getUInt16("value"));
		case code::Int32:
			return variable->loadCompatible(node->getInt("value"));
		case code::UInt32:
			return variable->loadCompatible(node->getUInt("value"));
		case code::Int64:
			return variable->loadCompatible(node->getInt64("value"));
		case code::UInt64:
			return variable->loadCompatible(node->getUInt64("value"));
		case code::Float:
			return variable->loadCompatible(node->getFloat("value"));
		case code::Double:
			return variable->loadCompatible(node->getDouble("value"));
		default:
			return;
		}
	}

	void _readXmlContainer(Node* node, Variable* variable, Type::Identifier stored)
	{
		variable->containerSize = (uint32_t)node->children.size();
		if (variable->containerSize == 0)
		{
			return;
		}
		const darray<unsigned char> codes = subTypesOf(node);
		const int declaredCount = variable->type->subTypes.size();
		if (codes.size() != declaredCount)
		{
			detail::fail("DeserializeXml", 100, "Number of types for container does not match. Expected: %d, Got: %d", declaredCount,
			             codes.size());
		}
		for (unsigned char code : codes)
		{
			if (isContainer(code))
			{
				detail::fail("DeserializeXml", 106, "Template container within a template container detected, not supported: %02X", code);
			}
		}
		variable->createSubVariables(stored);
		if (codes.size() == 1 && variable->subVariables.size() > 0)
		{
			const Type::Identifier element = Type::Identifier::fromUint(codes[0]);
			const unsigned char declared = variable->type->subTypes[0]->getCode();
			const int count = variable->subVariables.size();
			if (declared == codes[0])
			{
				for (int i = 0; i < count; ++i)
				{
					_readXmlVariable(variable->subVariables[i], node->children[i], element, variable->name);
				}
			}
			else if (_isCompatibleType(declared, codes[0]))
			{
				dlog::warn(logTag, "Using compatible subtype for: " + variable->name);
				for (int i = 0; i < count; ++i)
				{
					_readXmlCompatibleValue(element, node->children[i], variable->subVariables[i]);
				}
			}
			else
			{
				detail::fail("DeserializeXml", 136, "Variable subtype of '%s' has changed. Expected: %02X, Got: %02X",
				             variable->name.c_str(), declared, codes[0]);
			}
		}
		else if (codes.size() == 2)
		{
			darray<dstr> sizes;
			bool same = true;
			const int count = variable->subVariables.size();
			for (int k = 0; k < count; ++k)
			{
				Variable* subVariable = variable->subVariables[k];
				_readXmlVariable(subVariable, node->children[k], subVariable->type->identifier, variable->name);
				same = same && subVariable->containerSize == variable->subVariables[0]->containerSize;
				sizes.add(dstr(subVariable->containerSize));
			}
			if (!same)
			{
				detail::fail("DeserializeXml", 120, "Variable '%s' has container sub-variables that have different sizes: %s",
				             variable->name.c_str(), dorvik::joined(sizes, ",").c_str());
			}
		}
		if (stored.value == code::Dmap)
		{
			variable->applyDmapSubVariables(stored);
		}
	}

	bool _skipXmlValue(Node* node, Type::Identifier code)
	{
		switch (code.value)
		{
		case code::None:
			return false;
		case code::Object:
		case code::ValueObject:
			_skipXmlObject(node);
			return true;
		case code::Darray:
		case code::Dmap:
			return _skipXmlContainer(node, code);
		default:
			return true;
		}
	}

	void _skipXmlObject(Node* node)
	{
		detail::State& state = detail::state();
		Node* element = objectElement(node);
		if (element->hasProperty("id"))
		{
			const uint32_t id = element->getUInt("id");
			if (id == 0 || id <= (uint32_t)state.objects.size())
			{
				return;
			}
		}
		// The number is taken, so later numbers stay aligned; a reference to it yields null.
		state.objects.add(nullptr);
		for (Node* child : element->children)
		{
			_skipXmlValue(child, typeOf(child));
		}
	}

	bool _skipXmlContainer(Node* node, Type::Identifier code)
	{
		if (node->children.size() == 0)
		{
			return true;
		}
		const darray<unsigned char> codes = subTypesOf(node);
		const int expected = code.value == code::Dmap ? 2 : 1;
		if (codes.size() != expected)
		{
			detail::fail("DeserializeXml", 166, "Number of types for container does not match. Expected: %d, Got: %d", expected,
			             codes.size());
		}
		if (expected == 1)
		{
			const Type::Identifier element = Type::Identifier::fromUint(codes[0]);
			for (Node* child : node->children)
			{
				_skipXmlValue(child, element);
			}
			return true;
		}
		for (int k = 0; k < 2; ++k)
		{
			const Type::Identifier element = Type::Identifier::fromUint(codes[k]);
			for (Node* child : node->children[k]->children)
			{
				_skipXmlValue(child, element);
			}
		}
		return true;
	}
} // namespace strova
