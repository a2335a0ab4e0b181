#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Overlay.h"

namespace vessaui
{
	class EditBox;
	class Object;
} // namespace vessaui

namespace tarvos::menu::overlay
{
	// The developer's Lua console: every logged line, coloured by tag and level, shown in batches of
	// cloned labels; a line of Lua typed and run against the game with its results shown; a history of
	// the lines run, kept in a file. The log hook feeds one program-wide list of pending lines, whether
	// or not a console exists; a console takes them while it is shown.
	class LuaConsole : public vantor::menu::Overlay
	{
	public:
		// The tag colours, "RRGGBB".
		static const darray<dstr> tagColors;
		// Lines in one log label.
		static constexpr int linesPerLabel = 30;
		// Pending lines kept while no console takes them (none exists, or it is hidden); older ones are
		// dropped and counted.
		static constexpr int maxPendingLogLines = 10000;
		// Log labels the console keeps; older ones go. Every label is updated each frame, shown or not,
		// so a long session would otherwise grow slower and larger with every line it logs.
		static constexpr int maxLogLabels = 100;

		// The dataset's label every log label is cloned from; its parent is the log container.
		dstr logTemplateName;
		dstr codeEditBoxName;
		dstr runButtonName;
		int historyLimit = 100;
		// "" keeps the history in memory only.
		dstr historyFilename;
		// Oldest first, without duplicates.
		darray<dstr> history;
		// The entry shown while browsing; -1 when not browsing.
		int historyIndex = -1;
		// Where the next log label goes.
		float logHeight = 0.0f;
		// Lines taken by the run button, run at the next update.
		darray<dstr> pendingCommands;

		explicit LuaConsole(const dstr& name);
		~LuaConsole() override;

		// Installs logCallback as the log's callback once, remembering the callback it replaced.
		static void hookLog();
		// Formats the line and adds it to the pending lines; runs on any thread that logs. Calls the
		// replaced callback first and never logs itself.
		static void logCallback(const dstr& tag, const dstr& message);
		static bool isLogHooked();
		// Puts the callback hookLog replaced back (nothing collects lines without a console); the hook
		// counts as installed still.
		static void restorePreviousLogCallback();
		// The pending lines, oldest first.
		static darray<dstr> getPendingLogLines();
		// Removes the hook and forgets the pending lines, as at program start.
		static void _resetLogHook();

		void setup() override;
		void update() override;
		void show() override;

		void addHistory(const dstr& line);
		void saveHistory();
		void clearLog();
		void clearHistory();

	protected:
		void _registerButtons() override;
		void _updateInput() override;

		bool _onRun(vessaui::Object* object);
		void _executeLine(const dstr& line);
		// The pending lines into new labels, with a line that counts the dropped ones.
		void _takePendingLogLines();
		// One new label holding the lines.
		virtual void _appendLogLines(const darray<dstr>& lines);
		// Destroys the oldest log labels beyond maxLogLabels and moves the others up by their height.
		void _dropOldestLogLabels(vessaui::Object* container, vessaui::Object* logTemplate);
		vessaui::EditBox* _getCodeEditBox() const;
		// Puts the history entry into the edit box with the caret at its end.
		void _showHistoryEntry(int index);
	};
} // namespace tarvos::menu::overlay
