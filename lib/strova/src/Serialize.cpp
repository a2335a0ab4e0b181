#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/StreamBase.h"

namespace strova
{
	namespace
	{
		template <class T> void dumpMember(Variable* variable)
		{
			detail::state().stream->dump(*static_cast<VPtr<T>*>(variable->pointer)->value);
		}
	} // namespace

	namespace detail
	{
		VariableList::~VariableList()
		{
			for (Variable* variable : this->variables)
			{
				delete variable;
			}
		}

		int VariableList::find(const dstr& name) const
		{
			const int size = this->variables.size();
			for (int i = 0; i < size; ++i)
			{
				if (this->variables[i]->name == name)
				{
					return i;
				}
			}
			return -1;
		}

		void VariableList::removeAt(int index)
		{
			Variable* variable = this->variables.removeAt(index);
			delete variable;
		}
	} // namespace detail

	std::pair<uint32_t, bool> _assignObjectId(Serializable* object)
	{
		if (object == nullptr)
		{
			return {0, false};
		}
		detail::State& state = detail::state();
		auto it = state.objectIds.find(object);
		if (it != state.objectIds.end())
		{
			return {(uint32_t)it->second + 1, false};
		}
		state.objects.add(object);
		state.objectIds[object] = state.objects.size() - 1;
		return {(uint32_t)state.objects.size(), true};
	}

	std::pair<uint32_t, bool> _assignStringId(const dstr& string)
	{
		if (string.empty() || string[0] == '\0')
		{
			return {0, false};
		}
		detail::State& state = detail::state();
		auto it = state.stringIds.find(string);
		if (it != state.stringIds.end())
		{
			return {(uint32_t)it->second + 1, false};
		}
		state.strings.add(string);
		state.stringIds[string] = state.strings.size() - 1;
		return {(uint32_t)state.strings.size(), true};
	}

	void _writeString(const dstr& string)
	{
		detail::State& state = detail::state();
		if (state.header.stringNumbers)
		{
			auto [number, isNew] = _assignStringId(string);
			state.stream->dump(number);
			if (!isNew)
			{
				return;
			}
		}
		state.stream->dump(string);
	}

	void _writeObject(Serializable* object)
	{
		detail::State& state = detail::state();
		if (state.header.objectNumbers)
		{
			auto [number, isNew] = _assignObjectId(object);
			state.stream->dump(number);
			// Numbered before the body: a cycle back to an object being written is its number alone.
			if (!isNew)
			{
				return;
			}
		}
		_writeString(object->getClassName());
		detail::VariableList list(object->getVariables());
		darray<Variable*>& variables = list.variables;
		state.stream->dump((uint32_t)variables.size());
		const int count = variables.size();
		for (int i = 0; i < count; ++i)
		{
			Variable* variable = variables[i];
			_writeString(variable->name);
			state.stream->dump((uint8_t)variable->type->getCode());
			_writeVariable(variable);
			variables[i] = nullptr;
			delete variable;
		}
	}

	void _writeVariable(Variable* variable)
	{
		dorvik::StreamBase* stream = detail::state().stream;
		switch (variable->type->getCode())
		{
		case code::Int8:
			return dumpMember<int8_t>(variable);
		case code::UInt8:
			return dumpMember<uint8_t>(variable);
		case code::Int16:
			return dumpMember<int16_t>(variable);
		case code::UInt16:
			return dumpMember<uint16_t>(variable);
		case code::Int32:
			return dumpMember<int32_t>(variable);
		case code::UInt32:
			return dumpMember<uint32_t>(variable);
		case code::Int64:
			return dumpMember<int64_t>(variable);
		case code::UInt64:
			return dumpMember<uint64_t>(variable);
		case code::Float:
			return dumpMember<float>(variable);
		case code::Double:
			return dumpMember<double>(variable);
		case code::Bool:
			return dumpMember<bool>(variable);
		case code::Dstr:
			return _writeString(*static_cast<VPtr<dstr>*>(variable->pointer)->value);
		case code::Dversion:
		{
			const dversion& version = *static_cast<VPtr<dversion>*>(variable->pointer)->value;
			stream->dump((uint32_t)version.major);
			stream->dump((uint32_t)version.minor);
			stream->dump((uint32_t)version.revision);
			stream->dump((uint32_t)version.build);
			return;
		}
		case code::Denum:
			return stream->dump((uint32_t) static_cast<EnumerationPtr*>(variable->pointer)->target().value);
		case code::Mrect:
		{
			const mrect& rect = *static_cast<VPtr<mrect>*>(variable->pointer)->value;
			stream->dump(rect.x);
			stream->dump(rect.y);
			stream->dump(rect.w);
			stream->dump(rect.h);
			return;
		}
		case code::Mvec2:
		{
			const mvec2& vector = *static_cast<VPtr<mvec2>*>(variable->pointer)->value;
			stream->dump(vector.x);
			stream->dump(vector.y);
			return;
		}
		case code::Mvec3:
		{
			const mvec3& vector = *static_cast<VPtr<mvec3>*>(variable->pointer)->value;
			stream->dump(vector.x);
			stream->dump(vector.y);
			stream->dump(vector.z);
			return;
		}
		case code::ValueObject:
			return _writeObject(static_cast<ValueObjectPtr*>(variable->pointer)->target());
		case code::Object:
			return _writeObject(static_cast<ObjectSlot*>(variable->pointer)->get());
		case code::Darray:
		case code::Dmap:
			return _writeContainer(variable);
		default:
			return;
		}
	}

	void _writeContainer(Variable* variable)
	{
		dorvik::StreamBase* stream = detail::state().stream;
		stream->dump(variable->containerSize);
		if (variable->containerSize == 0)
		{
			return;
		}
		stream->dump((uint32_t)variable->type->subTypes.size());
		for (Type* subType : variable->type->subTypes)
		{
			stream->dump((uint8_t)subType->getCode());
		}
		for (Variable* subVariable : variable->subVariables)
		{
			_writeVariable(subVariable);
		}
	}
} // namespace strova
