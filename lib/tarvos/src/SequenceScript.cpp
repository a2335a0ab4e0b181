/*
 * Turns a script that returns a Lua table of functions into a list of actions to be called one by
 * one. loadActions() reads the source if needed, evaluates it, has the result checked and keeps
 * the table by reference; an actionsReference of -1 means not loaded. The position and the looping
 * flag are exposed for saving, while the reference and the action count come from loading. The
 * remaining methods help with diagnosis, by cutting one action out of the raw text or appending
 * sources to dump files.
 */
#include "tarvos/SequenceScript.h"

#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"

namespace tarvos
{
	namespace
	{
		strova::Registration<SequenceScript> registration("tarvos::SequenceScript");

		// Has to match what ScriptBuilder writes in front of each action; markerLength is its
		// number of characters.
		const char* const functionMarker = "function()";
		const size_t markerLength = 10;

		[[noreturn]] void refuseActions(const dstr& message, const dstr& rawScript, const dstr& header)
		{
			const dstr text = (rawScript.empty() ? message : message + ":\n" + rawScript);
			throw bindra::_LuaException(text, header, "SequenceScript", 145);
		}

		dstr frameCountText()
		{
			return dstr(vantor::sceneManager != nullptr ? vantor::sceneManager->frameCount : 0);
		}
	} // namespace

	SequenceScript::SequenceScript(bool looping) : looping(looping) {}

	SequenceScript::SequenceScript(const dstr& filename, bool looping) : Script("", filename), looping(looping) {}

	SequenceScript::~SequenceScript()
	{
		// A script outliving its Lua state has nothing left to release.
		if (this->actionsReference != -1 && bindra::L != nullptr)
		{
			bindra::unregisterReference(this->actionsReference);
		}
	}

	darray<strova::Variable*> SequenceScript::getVariables()
	{
		darray<strova::Variable*> variables = Script::getVariables();
		variables.add(STROVA_VARIABLE(index));
		variables.add(STROVA_VARIABLE(looping));
		return variables;
	}

	// Stricter than in Script: having the source is not enough, the action table must exist.
	bool SequenceScript::isLoaded()
	{
		return this->actionsReference != -1;
	}

	bool SequenceScript::loadActions(const dstr& description)
	{
		if (this->isLoaded())
		{
			return true;
		}
		// Asks for the source directly, because isLoaded() means the finished table here.
		if (!this->_hasStreamData() && this->rawScript.empty() && !this->load())
		{
			return false;
		}
		const dstr label = (description.empty() ? this->name : description);
		lua_State* state = bindra::L;
		const int top = lua_gettop(state);
		try
		{
			int valueCount = 0;
			if (!this->rawScript.empty())
			{
				dorvik::Stream text(this->rawScript.data(), (int)this->rawScript.size());
				valueCount = bindra::evaluateStream(text, "", "");
			}
			else
			{
				valueCount = bindra::evaluateStream(this->stream, "", this->filename);
			}
			dstr header = (this->filename.empty() ? dstr("raw script") : "file: " + this->filename) + " -> ";
			if (!this->name.empty())
			{
				header = "name: " + this->name + ", " + header;
			}
			else if (!description.empty())
			{
				header = "name: " + description + ", " + header;
			}
			this->_validateActions(valueCount, header);
			if (!description.empty())
			{
				this->name = description;
			}
			this->actionCount = (int)lua_objlen(state, top + 1);
			// Exactly one value was returned, so the table sits at top + 1; this leaves it on top
			// for registerReference().
			lua_settop(state, top + 1);
			this->actionsReference = bindra::registerReference(vessa::generateName(header));
			// The file data is no longer needed once the table is held, but rawScript stays for
			// _getActionSource().
			this->stream.clear();
			if (!this->rawScript.empty())
			{
				dumpScript(header, this->rawScript);
			}
			lua_settop(state, top);
			return true;
		}
		catch (const dorvik::_Exception& e)
		{
			// Removes what evaluation or validation left behind. The reference is still -1, so the
			// script counts as not loaded.
			lua_settop(state, top);
			reportScriptError(e.getMessage());
			if (!this->rawScript.empty())
			{
				dumpScript(label, this->rawScript);
			}
			return false;
		}
	}

	void SequenceScript::_validateActions(int valueCount, const dstr& header)
	{
		if (valueCount != 1)
		{
			refuseActions(dorvik::format("Actions table not valid: Too many returned values! Expected 1, got %d!", valueCount),
			              this->rawScript, header);
		}
		lua_State* state = bindra::L;
		const int table = lua_gettop(state);
		if (!lua_istable(state, table))
		{
			refuseActions("Actions table not valid: Returned value is not a table!", this->rawScript, header);
		}
		// Each step pops the value and keeps the key, which lua_next needs to go on. A refusal
		// leaves both on the stack for loadActions() to clear. An empty table passes, with an
		// action count of 0.
		lua_pushnil(state);
		while (lua_next(state, table) != 0)
		{
			if (!lua_isnumber(state, -2))
			{
				refuseActions("Actions table not valid: Not an array, using keys instead of indices!", this->rawScript, header);
			}
			if (!lua_isfunction(state, -1))
			{
				refuseActions("Actions table not valid: Contains something that is not a function!", this->rawScript, header);
			}
			lua_pop(state, 1);
		}
	}

	// Finds the current action by counting markers. If an action contains a function() of its own,
	// the count differs from actionCount, positions would no longer match, and the result is
	// empty.
	dstr SequenceScript::_getActionSource()
	{
		const std::string& text = this->rawScript;
		if (text.empty() || this->index < 0 || this->rawScript.count(functionMarker) != this->actionCount)
		{
			return "";
		}
		size_t start = std::string::npos;
		// Skipping 10 characters misses nothing in a built script: "return", a line break, "{", a
		// line break and a tab take up exactly 10, so the first marker starts at offset 10.
		size_t from = markerLength;
		for (int i = 0; i <= this->index; ++i)
		{
			start = text.find(functionMarker, from);
			if (start == std::string::npos)
			{
				return "";
			}
			from = start + markerLength;
		}
		const size_t next = text.find(functionMarker, start + markerLength);
		const size_t limit = (next != std::string::npos ? next : text.size() - 1);
		// Takes the last "end," before the next marker, so a plain "end" closing an inner block
		// does not cut the action short.
		size_t end = text.rfind("end,", limit);
		if (end == std::string::npos)
		{
			end = text.rfind("end");
		}
		size_t stop = text.size() - 1;
		if (end != std::string::npos)
		{
			stop = text.find('\n', end);
			if (stop == std::string::npos)
			{
				stop = text.size();
			}
		}
		// Goes back to the line break before the marker so that its indentation is kept.
		size_t begin = text.rfind('\n', start);
		if (begin == std::string::npos)
		{
			begin = start;
		}
		// An action without its own "end," can reach back into the one before: nothing sensible to show.
		if (stop <= begin)
		{
			return "";
		}
		return bindra::describeChunk("", text.substr(begin, stop - begin));
	}

	// Gives a usable file name: "file: a.lua" becomes "file__a_lua". Different names can end up
	// the same and then share a dump file.
	dstr SequenceScript::_dumpFilename(const dstr& name)
	{
		dstr result = name;
		for (char& c : result)
		{
			const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
			if (!kept)
			{
				c = '_';
			}
		}
		return result;
	}

	void SequenceScript::dumpScript(const dstr& name, const dstr& text)
	{
		// An empty path turns dumping off.
		const dstr path = getScriptDumpPath();
		if (path.empty())
		{
			return;
		}
		try
		{
			const dstr folder = dorvik::Dir::joinPath(path, "tarvos_scripts");
			dorvik::Dir::create(folder);
			const dstr frame = frameCountText();
			const dstr filename = (name.empty() ? frame : _dumpFilename(name)) + ".lua";
			const dstr rule = "-----------------------------------------------------------\n";
			const dstr entry = rule + "-- " + (name.empty() ? dstr("UNKNOWN") : name) + " -> " + frame + "\n" + rule + text + "\n";
			dorvik::File file;
			// Appending collects repeated loads under one name, told apart by the frame count in
			// each heading.
			file.open(dorvik::Dir::joinPath(folder, filename), dorvik::FileBase::AccessMode::Append);
			file.writeRaw(entry.data(), (int)entry.size());
			file.close();
		}
		catch (const dorvik::_Exception&)
		{
			// A debug aid: a dump that cannot be written must not disturb the game.
		}
	}
} // namespace tarvos
