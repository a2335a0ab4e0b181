#pragma once

#include "dorvik/Stream.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"

namespace tarvos
{
	// A Lua chunk by file or by text, run in a named environment table. Scripts are not visible to Lua.
	class Script : public strova::Serializable
	{
	public:
		dstr name;
		// Normalised on construction and by a successful load.
		dstr filename;
		dstr rawScript;

		Script() = default;
		Script(const dstr& name, const dstr& filename);
		~Script() override = default;
		Script(const Script&) = delete;
		Script& operator=(const Script&) = delete;

		dstr getClassName() const override { return "tarvos::Script"; }
		darray<strova::Variable*> getVariables() override;
		virtual bool isLoaded();

		// True at once for raw text; otherwise reads the file. Failures are logged and reported.
		bool load();
		void setRawScript(const dstr& text);
		// Runs the chunk in the global table of that name ("" for the globals); failures are logged and give false.
		bool run(const dstr& environmentName);

	protected:
		// The file's bytes once read; released when the script no longer needs them.
		dorvik::Stream stream;

		bool _loadFile(const dstr& path);
		bool _hasStreamData();
	};

	// Logs an error under the framework's tag and shows it in the error overlay when there is one.
	void reportScriptError(const dstr& message);

	bool runLuaScript(const dstr& source, const dstr& environmentName);
	bool runLuaResource(const dstr& filename, const dstr& environmentName, const dstr& scriptName);
} // namespace tarvos
