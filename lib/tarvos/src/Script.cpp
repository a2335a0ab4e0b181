/*
 * Loads a Lua script from text or a resource file and runs it in a named environment. Raw text
 * takes precedence over file data, and setting one source through the methods clears the other.
 * load() has to succeed before run() when the source is a file. Exceptions from reading or running
 * end here as a reported error and a false result. The free functions at the end take a temporary
 * Script through the whole path.
 */
#include "tarvos/Script.h"

#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/menu/overlay/LuaError.h"
#include "tarvos/tarvos.h"

namespace tarvos
{
	namespace
	{
		strova::Registration<Script> registration("tarvos::Script");

		// Script names come from map files and save games: they stay below the resource root.
		bool leavesResourceRoot(const dstr& normalized)
		{
			// Expects a normalized path. "../a.lua" and "/a.lua" are refused, while "..a.lua"
			// passes as a name that merely begins with dots.
			return normalized == ".." || normalized.startsWith("../") || normalized.startsWith("/") || normalized.startsWith("\\\\");
		}
	} // namespace

	void reportScriptError(const dstr& message)
	{
		dlog::error(logTag, message);
		if (errorOverlay != nullptr)
		{
			errorOverlay->addError(message);
		}
	}

	Script::Script(const dstr& name, const dstr& filename)
	    : name(name), filename(filename.empty() ? dstr() : dorvik::Dir::normalize(filename))
	{
	}

	darray<strova::Variable*> Script::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(name));
		variables.add(STROVA_VARIABLE(filename));
		variables.add(STROVA_VARIABLE(rawScript));
		return variables;
	}

	bool Script::_hasStreamData()
	{
		return this->stream.size() > 0;
	}

	// A file name alone is not enough, and a file that turned out empty does not count as loaded
	// either.
	bool Script::isLoaded()
	{
		return this->_hasStreamData() || !this->rawScript.empty();
	}

	bool Script::load()
	{
		if (!this->rawScript.empty())
		{
			return true;
		}
		if (this->filename.empty())
		{
			dlog::errorf(logTag, "Cannot load script '%s', no filename specified!", this->name.c_str());
			return false;
		}
		return this->_loadFile(this->filename);
	}

	bool Script::_loadFile(const dstr& path)
	{
		const dstr normalized = dorvik::Dir::normalize(path);
		dlog::writef(logTag, "Loading script: '%s' -> '%s'", this->name.c_str(), normalized.c_str());
		// path may be this->filename itself, as load() passes it, so the normalized copy has to be
		// made before this. Clearing everything first also means that a failed load leaves no
		// older source behind.
		this->filename = "";
		this->rawScript = "";
		this->stream.clear();
		if (leavesResourceRoot(normalized))
		{
			reportScriptError(
			    dorvik::format("Cannot load script '%s', '%s' lies outside the resource folder!", this->name.c_str(), normalized.c_str()));
			return false;
		}
		try
		{
			bindra::_readResource(normalized, this->stream);
		}
		catch (const dorvik::_Exception& e)
		{
			// Part of the file may already be in the stream, and isLoaded() would take it for a
			// script.
			this->stream.clear();
			reportScriptError(e.getMessage());
			return false;
		}
		this->filename = normalized;
		return true;
	}

	void Script::setRawScript(const dstr& text)
	{
		this->rawScript = text;
		this->filename = "";
		this->stream.clear();
	}

	bool Script::run(const dstr& environmentName)
	{
		const dstr label = (this->name.empty() ? this->filename : this->name);
		if (!this->isLoaded())
		{
			dlog::errorf(logTag, "Cannot run script '%s', not loaded!", label.c_str());
			return false;
		}
		const int top = lua_gettop(bindra::L);
		bool result = true;
		try
		{
			if (!this->rawScript.empty())
			{
				bindra::executeString(this->rawScript, environmentName, label);
			}
			else
			{
				bindra::executeStream(this->stream, environmentName, this->filename);
			}
		}
		catch (const dorvik::_Exception& e)
		{
			reportScriptError(e.getMessage());
			result = false;
		}
		// Discards whatever the script or a failure left on the Lua stack.
		lua_settop(bindra::L, top);
		return result;
	}

	bool runLuaScript(const dstr& source, const dstr& environmentName)
	{
		Script script;
		script.setRawScript(source);
		return script.run(environmentName);
	}

	bool runLuaResource(const dstr& filename, const dstr& environmentName, const dstr& scriptName)
	{
		Script script(scriptName.empty() ? filename : scriptName, filename);
		if (!script.load())
		{
			return false;
		}
		return script.run(environmentName);
	}
} // namespace tarvos
