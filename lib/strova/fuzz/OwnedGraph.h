#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"

// Classes that say who owns what they point at, and what the owned-graph fuzzer does with one input: whatever
// the bytes claim, a read either fails having freed everything it made, or gives a graph in which every object
// has exactly one owner, so that deleting the root frees it all once.
namespace fuzz::owned
{
	// Every object alive, those that constructors made and those held by value included.
	inline std::set<strova::Serializable*>& live()
	{
		static std::set<strova::Serializable*> objects;
		return objects;
	}

	class Part : public strova::Serializable
	{
	public:
		Part() { live().insert(this); }
		~Part() override { live().erase(this); }
		Part(const Part&) = delete;
		Part& operator=(const Part&) = delete;
	};

	class Leaf : public Part
	{
	public:
		int32_t value = 0;
		dstr getClassName() const override { return "fuzz::owned::Leaf"; }
		darray<strova::Variable*> getVariables() override
		{
			darray<strova::Variable*> variables = strova::Serializable::getVariables();
			variables.add(STROVA_VARIABLE(value));
			return variables;
		}
	};

	// Owns kept (made by its constructor), first, children and the values of leaves; refers to buddy and friends;
	// holds inner by value.
	class Box : public Part
	{
	public:
		int32_t id = 0;
		Leaf* kept = new Leaf();
		Box* first = nullptr;
		darray<Box*> children;
		dmap<int32_t, Leaf*> leaves;
		Box* buddy = nullptr;
		darray<Part*> friends;
		Leaf inner;

		~Box() override
		{
			delete this->kept;
			delete this->first;
			for (Box* child : this->children)
			{
				delete child;
			}
			for (auto& [key, leaf] : this->leaves)
			{
				delete leaf;
			}
		}
		dstr getClassName() const override { return "fuzz::owned::Box"; }
		darray<strova::Variable*> getVariables() override
		{
			darray<strova::Variable*> variables = strova::Serializable::getVariables();
			variables.add(STROVA_VARIABLE(id));
			variables.add(STROVA_OWNED(kept));
			variables.add(STROVA_OWNED(first));
			variables.add(STROVA_OWNED(children));
			variables.add(STROVA_OWNED(leaves));
			variables.add(STROVA_REFERENCE(buddy));
			variables.add(STROVA_REFERENCE(friends));
			variables.add(STROVA_VARIABLE(inner));
			return variables;
		}
	};

	inline void setUp()
	{
		static const bool done = []
		{
			silenceLog();
			strova::Factory::registerClass("fuzz::owned::Leaf", []() -> strova::Serializable* { return new Leaf(); });
			strova::Factory::registerClass("fuzz::owned::Box", []() -> strova::Serializable* { return new Box(); });
			return true;
		}();
		(void)done;
	}

	[[noreturn]] inline void fail(const char* what)
	{
		std::fprintf(stderr, "%s: %zu objects alive\n", what, live().size());
		std::abort();
	}

	// Reads the bytes as one object, then as an array of objects; after each read nothing may be left alive.
	template <class ObjectRead, class ArrayRead> int readAll(const uint8_t* data, size_t size, ObjectRead readObject, ArrayRead readArray)
	{
		setUp();
		if (size > (size_t)INT_MAX)
		{
			return 0;
		}
		{
			dorvik::Stream stream(data, (int)size);
			strova::Serializable* out = nullptr;
			try
			{
				readObject(stream, out);
			}
			catch (const dorvik::_Exception&)
			{
				if (out != nullptr)
				{
					fail("a failed read changed its output");
				}
			}
			delete out;
			if (!live().empty())
			{
				fail("objects outlived the root of the graph they were read into");
			}
		}
		{
			dorvik::Stream stream(data, (int)size);
			darray<strova::Serializable*> out;
			try
			{
				readArray(stream, out);
			}
			catch (const dorvik::_Exception&)
			{
				if (out.size() != 0)
				{
					fail("a failed read changed its output");
				}
			}
			// An array file may name one object twice; its caller frees each once.
			std::set<strova::Serializable*> roots(out.begin(), out.end());
			for (strova::Serializable* root : roots)
			{
				delete root;
			}
			if (!live().empty())
			{
				fail("objects outlived the objects of the array they were read into");
			}
		}
		return 0;
	}
} // namespace fuzz::owned
