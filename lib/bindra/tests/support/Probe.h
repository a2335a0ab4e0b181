#pragma once

#include <functional>

#include "bindra/bindra.h"

namespace bindra::test
{
	// A bound function whose body is given by the test; exposes the protected operations to that body.
	class Probe : public Function
	{
	public:
		using Body = std::function<void(Probe&)>;

		template <class... Args> Probe(Body body, Args&&... args) : Function(std::forward<Args>(args)...), body(std::move(body)) {}

		Probe& withLookup()
		{
			this->lookup = true;
			return *this;
		}
		Probe& withoutChecks()
		{
			this->checksDisabled = true;
			return *this;
		}

		lua_State* currentState() const { return this->state; }
		int arguments() const { return this->argumentCount; }
		void addResults(int count) { this->resultCount += count; }

		using Function::_removeFirstArgument;
		using Function::argumentTypeError;
		using Function::getBool;
		using Function::getObjectArgument;
		using Function::getString;
		using Function::getWeakArgument;
		using Function::getWrapArgument;
		using Function::pushBool;
		using Function::pushNewTable;
		using Function::pushNumber;
		using Function::pushString;

	protected:
		Body body;

		void execute() override { this->body(*this); }
	};

	// Makes the function callable from Lua as a global of that name (the function must outlive the state's use).
	void expose(lua_State* state, const char* global, Function& function);
} // namespace bindra::test
