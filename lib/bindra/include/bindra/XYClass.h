#pragma once

#include <utility>

#include "bindra/Class.h"
#include "bindra/Marshal.h"

// The members that value classes of an x and a y ("mvec2", "ludra.Position2") share: the two components as
// properties, negation, sum, difference, equality and "__gc". A class names each member in its own namespace
// (class mvec2____add : public XYAdd<Vector2Kind> {};) and writes only what differs.
//
// Kind describes the class:
//     using Value = ...;                          the native value, with members x and y
//     static constexpr const char* name = ...;   the Lua class name
//     static bool readComponent(lua_State* state, int index, Component& component);
//                                                 a value assigned to x or y; false refuses it (the property error)
namespace bindra
{
	// A member of the class: self points into the receiver's copy.
	template <class Kind> class XYMember : public WrapMethod<typename Kind::Value>
	{
	public:
		using Value = typename Kind::Value;

		template <class... Args>
		explicit XYMember(const char* name, Args&&... args) : WrapMethod<Value>(name, Kind::name, std::forward<Args>(args)...)
		{
		}

	protected:
		// Only objects of the class are read as its values; others fail the argument check.
		Value& _valueArgument(int index) { return *this->template getWrapArgument<Value>(index, Kind::name); }

		// A new object.
		void _pushValue(const Value& value)
		{
			pushWrapObject(this->state, &value, sizeof(Value), Kind::name);
			++this->resultCount;
		}
	};

	// x and y after the class's methods; any other key raises the property error.
	template <class Kind> class XYIndex : public XYMember<Kind>
	{
	public:
		XYIndex() : XYMember<Kind>("__index", "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "x")
			{
				this->pushNumber(this->self->x);
			}
			else if (key == "y")
			{
				this->pushNumber(this->self->y);
			}
			else
			{
				this->_errorPropertyNotFound(key);
			}
		}
	};

	// x or y with a value the class reads; a method's name changes nothing (the lookup answers); anything else
	// raises the property error.
	template <class Kind> class XYNewindex : public XYMember<Kind>
	{
	public:
		XYNewindex() : XYMember<Kind>("__newindex", "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			auto component = this->self->x;
			if ((key != "x" && key != "y") || !Kind::readComponent(this->state, 2, component))
			{
				this->_errorPropertyNotFound(key);
			}
			(key == "x" ? this->self->x : this->self->y) = component;
		}
	};

	// Lua hands a unary handler its operand twice; the second copy is ignored.
	template <class Kind> class XYUnm : public XYMember<Kind>
	{
	public:
		XYUnm() : XYMember<Kind>("__unm", "?", 0) {}

	protected:
		void execute() override { this->_pushValue(-*this->self); }
	};

	template <class Kind> class XYAdd : public XYMember<Kind>
	{
	public:
		XYAdd() : XYMember<Kind>("__add", "l") {}

	protected:
		void execute() override { this->_pushValue(*this->self + this->_valueArgument(1)); }
	};

	template <class Kind> class XYSub : public XYMember<Kind>
	{
	public:
		XYSub() : XYMember<Kind>("__sub", "l") {}

	protected:
		void execute() override { this->_pushValue(*this->self - this->_valueArgument(1)); }
	};

	// Lua asks only when both operands are objects of the class.
	template <class Kind> class XYEq : public XYMember<Kind>
	{
	public:
		XYEq() : XYMember<Kind>("__eq", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self == this->_valueArgument(1)); }
	};

	// Lua 5.1 never runs "__gc" for tables; the collector frees the copy with its table.
	template <class Kind> class XYGc : public XYMember<Kind>
	{
	public:
		XYGc() : XYMember<Kind>("__gc") {}

	protected:
		void execute() override {}
	};
} // namespace bindra
