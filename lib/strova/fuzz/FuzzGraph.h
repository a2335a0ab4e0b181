#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dorvik/Enumeration.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/FuzzSupport.h"

// The classes the serialiser's fuzzers read graphs of, and what every fuzzer does with one input.
namespace fuzz
{
	// Every object the factory made and not yet deleted: the readers must free them all when they fail.
	inline std::set<strova::Serializable*>& made()
	{
		static std::set<strova::Serializable*> objects;
		return objects;
	}

	class Kind : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Kind);

	public:
		static const Kind Plain;
		static const Kind Special;
	};
	inline const Kind Kind::Plain("Plain");
	inline const Kind Kind::Special("Special");

	class Base : public strova::Serializable
	{
	public:
		~Base() override { made().erase(this); }
	};

	// Held by value inside Node.
	class Inner : public Base
	{
	public:
		int16_t small = 0;
		dstr label;
		dstr getClassName() const override { return "fuzz::Inner"; }
		darray<strova::Variable*> getVariables() override
		{
			darray<strova::Variable*> variables = strova::Serializable::getVariables();
			variables.add(STROVA_VARIABLE(small));
			variables.add(STROVA_VARIABLE(label));
			return variables;
		}
	};

	// Every kind of member: numbers, text, geometry, enumerations, pointers, a value object and containers.
	class Node : public Base
	{
	public:
		int8_t tiny = 0;
		uint32_t count = 0;
		int64_t big = 0;
		double ratio = 0.0;
		float weight = 0.0f;
		bool flag = false;
		dstr name;
		dversion version;
		Kind kind;
		mrect area;
		mvec2 position;
		mvec3 point;
		Node* next = nullptr;
		Inner inner;
		darray<int32_t> numbers;
		darray<dstr> names;
		darray<mvec2> path;
		darray<Kind> kinds;
		darray<Node*> children;
		dmap<int32_t, dstr> labels;
		dmap<dstr, Node*> byName;

		dstr getClassName() const override { return "fuzz::Node"; }
		darray<strova::Variable*> getVariables() override
		{
			darray<strova::Variable*> variables = strova::Serializable::getVariables();
			variables.add(STROVA_VARIABLE(tiny));
			variables.add(STROVA_VARIABLE(count));
			variables.add(STROVA_VARIABLE(big));
			variables.add(STROVA_VARIABLE(ratio));
			variables.add(STROVA_VARIABLE(weight));
			variables.add(STROVA_VARIABLE(flag));
			variables.add(STROVA_VARIABLE(name));
			variables.add(STROVA_VARIABLE(version));
			variables.add(STROVA_VARIABLE(kind));
			variables.add(STROVA_VARIABLE(area));
			variables.add(STROVA_VARIABLE(position));
			variables.add(STROVA_VARIABLE(point));
			variables.add(STROVA_VARIABLE(next));
			variables.add(STROVA_VARIABLE(inner));
			variables.add(STROVA_VARIABLE(numbers));
			variables.add(STROVA_VARIABLE(names));
			variables.add(STROVA_VARIABLE(path));
			variables.add(STROVA_VARIABLE(kinds));
			variables.add(STROVA_VARIABLE(children));
			variables.add(STROVA_VARIABLE(labels));
			variables.add(STROVA_VARIABLE(byName));
			return variables;
		}
	};

	template <class T> void registerMade(const char* name)
	{
		strova::Factory::registerClass(name,
		                               []() -> strova::Serializable*
		                               {
			                               T* object = new T();
			                               made().insert(object);
			                               return object;
		                               });
	}

	inline void setUp()
	{
		static const bool done = []
		{
			silenceLog();
			registerMade<Node>("fuzz::Node");
			registerMade<Inner>("fuzz::Inner");
			return true;
		}();
		(void)done;
	}

	// Deletes what a read that succeeded made (graphs may share and cycle: nothing owns anything).
	inline void freeAll()
	{
		while (!made().empty())
		{
			delete *made().begin();
		}
	}

	// A read either succeeds, or throws dorvik::_Exception with its output untouched and every object it made freed.
	template <class Read> void readOnce(Read read)
	{
		try
		{
			read();
		}
		catch (const dorvik::_Exception&)
		{
			if (!made().empty())
			{
				std::fprintf(stderr, "a failed read left %zu objects behind\n", made().size());
				std::abort();
			}
			return;
		}
		freeAll();
	}

	// The object form and the array form, each over its own stream of the bytes.
	template <class ObjectRead, class ArrayRead> int readAll(const uint8_t* data, size_t size, ObjectRead readObject, ArrayRead readArray)
	{
		setUp();
		if (size > (size_t)INT_MAX)
		{
			return 0;
		}
		readOnce(
		    [&]
		    {
			    dorvik::Stream stream(data, (int)size);
			    strova::Serializable* out = nullptr;
			    try
			    {
				    readObject(stream, out);
			    }
			    catch (...)
			    {
				    if (out != nullptr)
				    {
					    std::fprintf(stderr, "a failed read changed its output\n");
					    std::abort();
				    }
				    throw;
			    }
		    });
		readOnce(
		    [&]
		    {
			    dorvik::Stream stream(data, (int)size);
			    darray<strova::Serializable*> out;
			    try
			    {
				    readArray(stream, out);
			    }
			    catch (...)
			    {
				    if (out.size() != 0)
				    {
					    std::fprintf(stderr, "a failed read changed its output\n");
					    std::abort();
				    }
				    throw;
			    }
		    });
		return 0;
	}
} // namespace fuzz
