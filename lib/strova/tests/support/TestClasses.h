#pragma once

#include <cstdint>
#include <functional>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "dorvik/Version.h"
#include "strova/strova.h"

namespace strova::test
{
	// Every test object registers here and is deleted after each test, whatever graph it ended up in
	// (readers create objects that tests never see, and shared or cyclic graphs have no single owner).
	class Tracked
	{
	public:
		Tracked();
		virtual ~Tracked();
		Tracked(const Tracked&) = delete;
		Tracked& operator=(const Tracked&) = delete;

		// Heap objects are told apart from value members (which are deleted with their owners).
		static void* operator new(size_t size);
		static void operator delete(void* pointer);

		static int live();
		static void deleteAll();
	};

	class Colour : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Colour);

	public:
		static const Colour Red;
		static const Colour Green;
		static const Colour Blue;
	};

	// The small example: one Int32 member.
	class A : public Serializable, public Tracked
	{
	public:
		int32_t x = 0;
		dstr getClassName() const override { return "A"; }
		darray<Variable*> getVariables() override;
	};

	class Point : public Serializable, public Tracked
	{
	public:
		int32_t x = 0;
		int32_t y = 0;
		dstr getClassName() const override { return "test::Point"; }
		darray<Variable*> getVariables() override;
	};

	class Point3 : public Point
	{
	public:
		int32_t z = 0;
		dstr getClassName() const override { return "test::Point3"; }
		darray<Variable*> getVariables() override;
	};

	// Two pointer members to the same class, for sharing.
	class Pair : public Serializable, public Tracked
	{
	public:
		A* first = nullptr;
		A* second = nullptr;
		dstr getClassName() const override { return "P"; }
		darray<Variable*> getVariables() override;
	};

	// A pointer to its own class, for cycles.
	class Ring : public Serializable, public Tracked
	{
	public:
		int32_t id = 0;
		Ring* next = nullptr;
		dstr getClassName() const override { return "R"; }
		darray<Variable*> getVariables() override;
	};

	// A null pointer member and an empty string member.
	class Empty : public Serializable, public Tracked
	{
	public:
		A* pointer = nullptr;
		dstr text;
		dstr getClassName() const override { return "E"; }
		darray<Variable*> getVariables() override;
	};

	class Numbers : public Serializable, public Tracked
	{
	public:
		darray<int32_t> values;
		dstr getClassName() const override { return "N"; }
		darray<Variable*> getVariables() override;
	};

	class Table : public Serializable, public Tracked
	{
	public:
		dmap<int32_t, int32_t> map;
		dstr getClassName() const override { return "M"; }
		darray<Variable*> getVariables() override;
	};

	// A serialisable object held by value.
	class Holder : public Serializable, public Tracked
	{
	public:
		A inner;
		dstr getClassName() const override { return "V"; }
		darray<Variable*> getVariables() override;
	};

	// A class unrelated to A, for objects stored where they do not belong.
	class Other : public Serializable, public Tracked
	{
	public:
		int32_t x = 0;
		dstr getClassName() const override { return "test::Other"; }
		darray<Variable*> getVariables() override;
	};

	// Serializable is not its first base, so the object and its Serializable part have different addresses.
	class Offset : public Tracked, public Serializable
	{
	public:
		int64_t padding = 0;
		int32_t id = 0;
		Offset* self = nullptr;
		darray<Offset*> list;
		dstr getClassName() const override { return "test::Offset"; }
		darray<Variable*> getVariables() override;
	};

	// Its constructor already creates the object its pointer member holds.
	class Prebuilt : public Serializable, public Tracked
	{
	public:
		A* child;
		Prebuilt();
		dstr getClassName() const override { return "test::Prebuilt"; }
		darray<Variable*> getVariables() override;
	};

	// Owns what its pointer members hold and deletes it, as game classes owning their children do.
	class Tree : public Serializable, public Tracked
	{
	public:
		int32_t id = 0;
		Tree* left = nullptr;
		darray<Tree*> children;
		dmap<int32_t, Tree*> byKey;
		~Tree() override;
		dstr getClassName() const override { return "test::Tree"; }
		darray<Variable*> getVariables() override;
	};

	// Says how it holds what its pointer members point at: it owns (and deletes) first, children and the values of
	// byKey, and only refers to buddy and friends.
	class Nest : public Serializable, public Tracked
	{
	public:
		int32_t id = 0;
		Nest* first = nullptr;
		darray<Nest*> children;
		dmap<int32_t, Nest*> byKey;
		Nest* buddy = nullptr;
		darray<Nest*> friends;
		~Nest() override;
		dstr getClassName() const override { return "test::Nest"; }
		darray<Variable*> getVariables() override;
	};

	// Its constructor makes the object its owned member child holds; spare only refers to an object.
	class Built : public Serializable, public Tracked
	{
	public:
		A* spare = nullptr;
		A* child;
		Built();
		~Built() override;
		dstr getClassName() const override { return "test::Built"; }
		darray<Variable*> getVariables() override;
	};

	// Every member type there is.
	class All : public Serializable, public Tracked
	{
	public:
		int8_t i8 = 0;
		uint8_t u8 = 0;
		int16_t i16 = 0;
		uint16_t u16 = 0;
		int32_t i32 = 0;
		uint32_t u32 = 0;
		int64_t i64 = 0;
		uint64_t u64 = 0;
		float f = 0.0f;
		double d = 0.0;
		bool b = false;
		dstr s;
		dversion version;
		Colour colour;
		mrect rect;
		mvec2 v2;
		mvec3 v3;
		A value;
		A* object = nullptr;
		darray<int32_t> ints;
		darray<float> floats;
		darray<dstr> strings;
		darray<mvec2> points;
		darray<A*> objects;
		darray<dversion> versions;
		darray<Colour> colours;
		darray<uint8_t> bytes;
		dmap<int32_t, int32_t> intToInt;
		dmap<dstr, int32_t> stringToInt;
		dmap<int32_t, dstr> intToString;
		dmap<int32_t, A*> intToObject;
		dmap<dstr, mrect> stringToRect;

		dstr getClassName() const override { return "test::All"; }
		darray<Variable*> getVariables() override;
	};

	// Written only, never registered: its class name and member list are whatever a test gives it.
	class Shape : public Serializable, public Tracked
	{
	public:
		dstr name;
		std::function<darray<Variable*>()> variables;
		Shape(const dstr& name, std::function<darray<Variable*>()> variables) : name(name), variables(std::move(variables)) {}
		dstr getClassName() const override { return this->name; }
		darray<Variable*> getVariables() override { return this->variables(); }
	};

	// A new variable with the given name bound to member.
	template <class T> Variable* bound(const dstr& name, T& member)
	{
		return (new Variable(name))->assign(new VPtr<T>(&member));
	}
} // namespace strova::test
