#pragma once

#include "tarvos/Script.h"

namespace tarvos
{
	// A chunk that returns one array of action functions, held by a registry reference once validated;
	// index is the next action to run.
	class SequenceScript : public Script
	{
	public:
		int index = 0;
		bool looping = false;
		// Unsaved: known once the actions table is held.
		int actionCount = 0;
		int actionsReference = -1;

		SequenceScript() = default;
		explicit SequenceScript(bool looping);
		SequenceScript(const dstr& filename, bool looping);
		~SequenceScript() override;

		dstr getClassName() const override { return "tarvos::SequenceScript"; }
		darray<strova::Variable*> getVariables() override;
		bool isLoaded() override;

		// Evaluates and validates the chunk once; failures are logged and reported, and give false.
		bool loadActions(const dstr& description);
		// The source text of the action at index as a chunk description, "" when it cannot be cut out.
		dstr _getActionSource();

		// Appends the text to a file named after name in the dump folder; nothing while the dump path is empty.
		static void dumpScript(const dstr& name, const dstr& text);
		// The dump file name for a script name: only [A-Za-z0-9_-] survive, so a name never leaves the folder.
		static dstr _dumpFilename(const dstr& name);

	private:
		void _validateActions(int valueCount, const dstr& header);
	};
} // namespace tarvos
