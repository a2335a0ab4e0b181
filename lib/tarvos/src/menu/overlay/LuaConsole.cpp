/*
 * Takes in log lines from whichever thread logs, shows them as stacked labels, and runs Lua typed
 * into an edit box. logCallback() turns each line into markup and appends it to a mutex-guarded
 * queue; update() and show() move that queue into labels cloned from a template. _onRun() stores
 * the code in the history, echoes it through the same queue and leaves its execution to update(),
 * which takes the queue first, so in a visible console the echo stands above its results. The hook
 * state belongs to the process, so lines can gather before a console exists.
 */
#include "tarvos/menu/overlay/LuaConsole.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "dorvik/Stream.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "ludra/ProfileManager.h"
#include "menu/overlay/RawText.h"
#include "tarvos/menu/overlay/LuaError.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"
#include "vessaui/Label.h"
#include "vessaui/ScrollArea.h"

namespace tarvos::menu::overlay
{
	// tagColor() picks from these by a hash modulo the list's size: adding, removing or moving an
	// entry gives tags other colors.
	const darray<dstr> LuaConsole::tagColors = {"FFFF00", "FF7F00", "FF0000", "7FFF00", "00FF00", "00FF7F",
	                                            "00FFFF", "00AAFF", "00CCFF", "CCAA00", "FF00FF"};

	namespace
	{
		// Reads the history the way the profiles are read: refused unread above the same size limit.
		class PlayerFileReader : public ludra::FileManager
		{
		public:
			PlayerFileReader() { this->maxFileSize = ludra::ProfileManager::maxProfileFileSize; }

			// Failure is reported as false with the reason in problem, not as an exception; text
			// is assigned only once the whole file has been read.
			bool read(const dstr& filename, dstr& text, dstr& problem)
			{
				try
				{
					dorvik::Stream stream;
					this->_readFile(filename, stream);
					text = stream.read("");
					return true;
				}
				catch (const dorvik::_Exception& exception)
				{
					problem = exception.getMessage();
					return false;
				}
			}
		};

		// Shared by every console and fed from every thread that logs. Made on first use and never
		// destroyed: lines logged while other statics are torn down still arrive here.
		// Lock order: the log's mutex, then linesMutex (the log takes its own before its callback; nothing
		// here logs while holding linesMutex).
		struct HookState
		{
			dorvik::Mutex linesMutex{""};
			// Finished markup, oldest in front, guarded by linesMutex and capped by
			// pushPendingLine().
			std::deque<dstr> pendingLines;
			// Lines dropped from the front since the console last took the pending lines.
			int droppedLines = 0;
			// Main thread only.
			bool installed = false;
			// What the log called before hookLog(); kept so that it can be put back.
			dorvik::Log::Callback previous;
			// Read on logging threads: guarded by linesMutex, copied out before the call.
			std::shared_ptr<const dorvik::Log::Callback> previousShared;
		};

		// The initialization of a local static is thread-safe, so two threads that log first at
		// the same moment get the same state.
		HookState& hookState()
		{
			static HookState* state = new HookState();
			return *state;
		}

		// "  x = 1\n" has its first non-blank at 2 and its last at 6, so 6 - 2 + 1 = 5 characters
		// remain: "x = 1". Text of blanks alone gives an empty string.
		dstr trimmed(const dstr& text)
		{
			const char* blanks = " \t\r\n";
			size_t first = text.find_first_not_of(blanks);
			if (first == std::string::npos)
			{
				return dstr();
			}
			size_t last = text.find_last_not_of(blanks);
			return text.subString((int)first, (int)(last - first + 1));
		}

		dstr joined(const darray<dstr>& parts, const dstr& separator)
		{
			dstr result;
			for (int i = 0; i < parts.size(); ++i)
			{
				if (i > 0)
				{
					result += separator;
				}
				result += parts[i];
			}
			return result;
		}

		// The same tag gets the same color each time: the sum starts at 10 and adds each byte
		// times its index plus 2. For "ab" that is 10 + 97 * 2 + 98 * 3 = 498, and 498 % 11 = 3
		// selects "7FFF00". Bytes above 127 count as negative; the unsigned modulo keeps the index
		// in range even if the sum ends below zero.
		dstr tagColor(const dstr& tag)
		{
			int32_t h = 10;
			for (int i = 0; i < (int)tag.size(); ++i)
			{
				// Signed bytes whatever the platform's char is.
				h += (int32_t)(int8_t)tag[i] * (i + 2);
			}
			return LuaConsole::tagColors[(int)((uint32_t)h % (uint32_t)LuaConsole::tagColors.size())];
		}

		// Tag and message sit in raw spans, the level color goes around both, and the tag's own
		// color is nested inside it. Tag "ab" with message "ERROR: x" gives
		// "[c:FF0000][c:7FFF00][-][ab][/-][/c][-] ERROR: x[/-][/c]". The level is recognized only
		// by the prefix of the unescaped message.
		dstr formatLine(const dstr& tag, const dstr& message)
		{
			dstr line;
			const dstr text = escapeRawText(message);
			if (tag.empty())
			{
				line = "[-]" + text + "[/-]";
			}
			else
			{
				// A "[" in the tag would otherwise meet the bracket in front of it as one unread run.
				const dstr tagPart = (tag.contains('[') ? escapeRawText("[" + tag + "]") : "[" + tag + "]");
				line = "[c:" + tagColor(tag) + "][-]" + tagPart + "[/-][/c][-] " + text + "[/-]";
			}
			if (message.startsWith("DEBUG: "))
			{
				return "[c:00FF00]" + line + "[/c]";
			}
			if (message.startsWith("WARNING: "))
			{
				return "[c:FFFF00]" + line + "[/c]";
			}
			if (message.startsWith("ERROR: "))
			{
				return "[c:FF0000]" + line + "[/c]";
			}
			return line;
		}

		// Serves the log callback and the echo of typed code alike. At the cap, each new line
		// pushes out the oldest one, which is only counted, so a console that is not updated
		// cannot make the queue grow without limit.
		void pushPendingLine(HookState& state, const dstr& line)
		{
			dorvik::Mutex::ScopeLock lock(&state.linesMutex);
			state.pendingLines.push_back(line);
			while ((int)state.pendingLines.size() > LuaConsole::maxPendingLogLines)
			{
				state.pendingLines.pop_front();
				++state.droppedLines;
			}
		}

		// One line per value returned by a console line.
		dstr resultLine(lua_State* L, int index)
		{
			switch (lua_type(L, index))
			{
			case LUA_TNIL:
				return "[c:00FFFF]nil[/c]";
			case LUA_TFUNCTION:
				return "[c:FF7F00]function[/c]";
			case LUA_TTABLE:
				return "[c:7FFF7F]" + bindra::_toDisplayString(L, index) + "[/c]";
			case LUA_TNUMBER:
				// Whole numbers get decimals too: 3 is shown as 3.000000.
				return "[c:FFCC00][-]" + dorvik::format("%f", (double)(float)lua_tonumber(L, index)) + "[/-][/c]";
			case LUA_TBOOLEAN:
				return dstr("[c:7FFF00][-]") + (lua_toboolean(L, index) ? "true" : "false") + "[/-][/c]";
			case LUA_TSTRING:
				// lua_isnumber() also accepts strings that convert to a number, so the string "12"
				// is shown like the number, as 12.000000.
				if (lua_isnumber(L, index))
				{
					return "[c:FFCC00][-]" + dorvik::format("%f", (double)(float)lua_tonumber(L, index)) + "[/-][/c]";
				}
				return "[c:FF5FFF][-]" + escapeRawText(dstr(lua_tostring(L, index))) + "[/-][/c]";
			}
			// Reached by the remaining types, such as userdata and threads.
			return "[-]" + escapeRawText(bindra::_toDisplayString(L, index)) + "[/-]";
		}
	} // namespace

	LuaConsole::LuaConsole(const dstr& name) : vantor::menu::Overlay(name) {}

	LuaConsole::~LuaConsole()
	{
		// The framework does not own its overlays: a pointer left behind would dangle.
		if (tarvos::consoleOverlay == this)
		{
			tarvos::consoleOverlay = nullptr;
		}
	}

	// Main thread only. The installed flag makes a second call harmless: without it logCallback()
	// would be stored as its own predecessor and call itself without end.
	void LuaConsole::hookLog()
	{
		HookState& state = hookState();
		if (state.installed)
		{
			return;
		}
		// Read and replaced in one step under the log's mutex: a line logged in between would
		// otherwise reach neither callback, or a callback set meanwhile would be lost.
		dorvik::Log::Callback previous = dorvik::Log::exchangeCallback(&LuaConsole::logCallback);
		{
			// Since the exchange, other threads may already be in logCallback() reading
			// previousShared, hence the lock. It is taken after the exchange has returned, which
			// respects the lock order.
			dorvik::Mutex::ScopeLock lock(&state.linesMutex);
			state.previousShared = (previous ? std::make_shared<const dorvik::Log::Callback>(previous) : nullptr);
		}
		state.previous = std::move(previous);
		state.installed = true;
	}

	// Hands the raw tag and message to the earlier callback first, then queues the formatted line.
	// The copied shared pointer keeps that callback alive through the call even if _resetLogHook()
	// clears the state meanwhile, and linesMutex is not held while foreign code runs.
	void LuaConsole::logCallback(const dstr& tag, const dstr& message)
	{
		HookState& state = hookState();
		std::shared_ptr<const dorvik::Log::Callback> previous;
		{
			dorvik::Mutex::ScopeLock lock(&state.linesMutex);
			previous = state.previousShared;
		}
		if (previous)
		{
			(*previous)(tag, message);
		}
		pushPendingLine(state, formatLine(tag, message));
	}

	bool LuaConsole::isLogHooked()
	{
		return hookState().installed;
	}

	// Unlike _resetLogHook(), this leaves the installed flag and the pending lines alone, so a
	// later hookLog() returns without hooking again.
	void LuaConsole::restorePreviousLogCallback()
	{
		HookState& state = hookState();
		if (state.installed)
		{
			dorvik::Log::setCallback(state.previous);
		}
	}

	// A copy: the lines stay pending for the console.
	darray<dstr> LuaConsole::getPendingLogLines()
	{
		HookState& state = hookState();
		dorvik::Mutex::ScopeLock lock(&state.linesMutex);
		return darray<dstr>(state.pendingLines.begin(), state.pendingLines.end());
	}

	// Back to the state before hookLog(), with the queue emptied. The log's callback is put back
	// before linesMutex is taken, as the lock order demands.
	void LuaConsole::_resetLogHook()
	{
		HookState& state = hookState();
		if (state.installed)
		{
			dorvik::Log::setCallback(state.previous);
		}
		state.installed = false;
		state.previous = nullptr;
		dorvik::Mutex::ScopeLock lock(&state.linesMutex);
		state.previousShared = nullptr;
		state.pendingLines.clear();
		state.droppedLines = 0;
	}

	void LuaConsole::setup()
	{
		if (!historyFilename.empty() && dorvik::File::exists(historyFilename))
		{
			// Cleared first, so a repeated setup() replaces the entries instead of doubling them.
			history.clear();
			dstr text;
			dstr problem;
			if (!PlayerFileReader().read(historyFilename, text, problem))
			{
				// The next save would replace it unseen.
				dstr aside = ludra::FileManager::keepAside(historyFilename);
				if (aside.empty())
				{
					dlog::warnf(logTag, "Console history '%s' cannot be read (%s) and could not be kept aside; the history is not saved.",
					            historyFilename.c_str(), problem.c_str());
					// Without a name saveHistory() returns at once, so the unreadable file is not
					// overwritten and the history lives in memory only.
					historyFilename = "";
				}
				else
				{
					dlog::warnf(logTag, "Console history '%s' cannot be read (%s), kept aside as '%s'.", historyFilename.c_str(),
					            problem.c_str(), aside.c_str());
				}
				text = "";
			}
			for (dstr entry : text.split("\n", -1, true))
			{
				// A file copied from another system may end its lines in "\r\n".
				if (entry.endsWith("\r"))
				{
					entry = entry.subString(0, (int)entry.size() - 1);
				}
				if (!entry.empty())
				{
					history.add(entry);
				}
			}
		}
		// The history is browsed with these; the input records only the keys registered with it.
		if (vantor::input != nullptr)
		{
			vantor::input->registerKey(vessa::Key::ArrowUp);
			vantor::input->registerKey(vessa::Key::ArrowDown);
		}
		vantor::menu::Overlay::setup();
	}

	void LuaConsole::update()
	{
		// Hidden, the console leaves the lines pending: laying out the thousands that a start-up logs would
		// cost the first frames for a view nobody sees. Showing it takes them.
		if (root == nullptr || isVisible())
		{
			_takePendingLogLines();
		}
		// A command added after this loop has ended waits for the next update().
		while (pendingCommands.size() > 0)
		{
			_executeLine(pendingCommands.removeFirst());
		}
		vantor::menu::Overlay::update();
	}

	// The queue is copied and emptied under the lock, but laid out after its release: logging
	// threads do not wait for the layout, and a line logged during it can be queued for the next
	// round.
	void LuaConsole::_takePendingLogLines()
	{
		HookState& state = hookState();
		darray<dstr> lines;
		int dropped = 0;
		{
			dorvik::Mutex::ScopeLock lock(&state.linesMutex);
			if (state.pendingLines.empty() && state.droppedLines == 0)
			{
				return;
			}
			lines = darray<dstr>(state.pendingLines.begin(), state.pendingLines.end());
			state.pendingLines.clear();
			dropped = state.droppedLines;
			state.droppedLines = 0;
		}
		if (dropped > 0)
		{
			// The notice goes in front because the dropped lines were older than those still
			// queued.
			lines.insertAt(
			    0, dorvik::format("[c:FFFF00][-]%d older log lines were dropped while the console was not updated.[/-][/c]", dropped));
		}
		// Several lines share a label, which keeps the number of labels down. With linesPerLabel
		// at 100, 250 lines would become labels of 100, 100 and 50 lines.
		for (int first = 0; first < lines.size(); first += linesPerLabel)
		{
			int count = std::min(linesPerLabel, lines.size() - first);
			_appendLogLines(darray<dstr>(lines.begin() + first, lines.begin() + first + count));
		}
	}

	void LuaConsole::show()
	{
		_takePendingLogLines();
		vantor::menu::Overlay::show();
		vessaui::EditBox* editBox = _getCodeEditBox();
		if (editBox != nullptr)
		{
			editBox->setFocused(true);
		}
	}

	// An entry occurs once, at its latest use: adding a to a, b, c gives b, c, a. Beyond the limit
	// the oldest entries go; a negative limit counts as 0 and leaves the history empty.
	void LuaConsole::addHistory(const dstr& line)
	{
		history.removeAll(line);
		history.add(line);
		while (history.size() > std::max(historyLimit, 0))
		{
			history.removeFirst();
		}
		saveHistory();
	}

	// Rewrites the whole file, one entry after another with a newline between them; an empty
	// filename turns saving off.
	void LuaConsole::saveHistory()
	{
		if (historyFilename.empty())
		{
			return;
		}
		const dstr text = joined(history, "\n");
		// Declared outside the try block so that the handler can still close it.
		dorvik::File file;
		try
		{
			file.open(historyFilename, dorvik::File::AccessMode::Write);
			file.writeRaw(text.data(), (int)text.size());
			file.close();
		}
		catch (const dorvik::_Exception&)
		{
			// The history is a convenience: losing it must not disturb the console.
			if (file.isOpen())
			{
				file.close();
			}
		}
	}

	// Removes the template's siblings but keeps the template, which _appendLogLines() clones for
	// new labels. Lines still pending go too, otherwise the next update() would bring back text
	// from before the clearing.
	void LuaConsole::clearLog()
	{
		vessaui::Object* logTemplate = getObject(logTemplateName);
		vessaui::Object* container = (logTemplate != nullptr ? logTemplate->getParent() : nullptr);
		if (container != nullptr && dataset != nullptr)
		{
			for (vessaui::BaseObject* child : container->getChildren())
			{
				if (child != logTemplate)
				{
					dataset->destroyObjects(child);
				}
			}
		}
		// The next label starts at the top again.
		logHeight = 0.0f;
		HookState& state = hookState();
		dorvik::Mutex::ScopeLock lock(&state.linesMutex);
		state.pendingLines.clear();
		state.droppedLines = 0;
	}

	void LuaConsole::_dropOldestLogLabels(vessaui::Object* container, vessaui::Object* logTemplate)
	{
		darray<vessaui::Object*> labels;
		for (vessaui::BaseObject* child : container->getChildren())
		{
			vessaui::Object* object = dynamic_cast<vessaui::Object*>(child);
			if (object != nullptr && object != logTemplate)
			{
				labels.add(object);
			}
		}
		const int excess = labels.size() - maxLogLabels;
		if (excess <= 0 || dataset == nullptr)
		{
			return;
		}
		// The labels are stacked from y 0 in the order they came: the oldest go and the rest move up.
		std::sort(labels.begin(), labels.end(), [](vessaui::Object* a, vessaui::Object* b) { return a->getY() < b->getY(); });
		// Measured before the labels are destroyed; labels[excess], the first to stay, exists as
		// long as maxLogLabels is at least 1. With labels at y 0, 40 and 100, a limit of 2 and a
		// logHeight of 120, removed is 40: the others move to 0 and 60, and logHeight becomes 80.
		const float removed = labels[excess]->getY() - labels[0]->getY();
		for (int i = 0; i < excess; ++i)
		{
			dataset->destroyObjects(labels[i]);
		}
		for (int i = excess; i < labels.size(); ++i)
		{
			labels[i]->setY(labels[i]->getY() - removed);
		}
		logHeight -= removed;
	}

	// Saves as well, so the entries do not return from the file at the next setup().
	void LuaConsole::clearHistory()
	{
		history.clear();
		historyIndex = -1;
		saveHistory();
	}

	void LuaConsole::_registerButtons()
	{
		vessaui::Object* button = getObject(runButtonName);
		if (button == nullptr)
		{
			dlog::warn(logTag, "Cannot find the run button of the Lua console: " + runButtonName);
			return;
		}
		_registerOverlayButton(button, [this](vessaui::Object* object) { return _onRun(object); });
	}

	void LuaConsole::_updateInput()
	{
		// Copied on each call, so a changed runButtonName takes effect with the next input.
		confirmButtonName = runButtonName;
		vantor::menu::Overlay::_updateInput();
		if (history.size() == 0 || vantor::input == nullptr)
		{
			return;
		}
		// historyIndex is -1 while nothing is browsed. With three entries, Up goes to 2 (the
		// newest), 1 and 0 and stays there; Down goes back towards 2, and one more press empties
		// the box and returns to -1. Down does nothing before the first Up.
		if (vantor::input->isKeyTriggered(vessa::Key::ArrowUp))
		{
			if (historyIndex < 0)
			{
				historyIndex = history.size();
			}
			if (historyIndex > 0)
			{
				--historyIndex;
				_showHistoryEntry(historyIndex);
			}
		}
		else if (vantor::input->isKeyTriggered(vessa::Key::ArrowDown) && historyIndex >= 0)
		{
			if (historyIndex >= history.size() - 1)
			{
				historyIndex = -1;
				vessaui::EditBox* editBox = _getCodeEditBox();
				if (editBox != nullptr)
				{
					editBox->setText("");
				}
			}
			else
			{
				++historyIndex;
				_showHistoryEntry(historyIndex);
			}
		}
	}

	void LuaConsole::_showHistoryEntry(int index)
	{
		vessaui::EditBox* editBox = _getCodeEditBox();
		if (editBox != nullptr)
		{
			editBox->setText(history[index]);
			// The caret goes to the end of the text the box now holds, ready for editing.
			editBox->setCaretIndex((int)editBox->getText().size());
		}
	}

	// Null if the object is missing or is no edit box; callers have to check.
	vessaui::EditBox* LuaConsole::_getCodeEditBox() const
	{
		return dynamic_cast<vessaui::EditBox*>(getObject(codeEditBoxName));
	}

	// Queues the code instead of running it inside the button's callback. The box is emptied even
	// if it held only blanks, which are otherwise ignored. The history is written before the code
	// runs, so a command that ends the program can still be found there.
	bool LuaConsole::_onRun(vessaui::Object* /*object*/)
	{
		vessaui::EditBox* editBox = _getCodeEditBox();
		if (editBox == nullptr)
		{
			return true;
		}
		const dstr code = trimmed(editBox->getText());
		editBox->setText("");
		if (!code.empty())
		{
			addHistory(code);
			pushPendingLine(hookState(), "[c:CCFF00][b]>>> [-]" + escapeRawText(code) + "[/-][/b][/c]");
			pendingCommands.add(code);
		}
		return true;
	}

	// Tries the line as an expression first: "1 + 2" runs as "return (1 + 2)" and its value is
	// shown. "x = 5" fails to compile in that form and is then run as written. Errors go to the
	// log and to the error overlay, and do not leave this method as dorvik exceptions.
	void LuaConsole::_executeLine(const dstr& line)
	{
		lua_State* L = bindra::L;
		if (L == nullptr)
		{
			return;
		}
		const dstr chunkName = "TARVOS Lua Console";
		// Results lie at top + 1 to top + count; the final lua_settop() puts the stack back to
		// this height.
		const int top = lua_gettop(L);
		int count = 0;
		bool succeeded = false;
		dstr error;
		try
		{
			const dstr code = "return (" + line + ")";
			dorvik::Stream expression(code.data(), (int)code.size());
			count = bindra::evaluateStream(expression, "", chunkName);
			succeeded = true;
		}
		catch (const dorvik::_Exception& e)
		{
			error = e.getMessage();
		}
		// Not an expression: run it as a statement. A run-time error of the expression is not run twice.
		if (!succeeded && error.contains("] Syntax Error: "))
		{
			// Forgets the syntax error of the first attempt, so a statement that succeeds reports
			// nothing.
			error = "";
			try
			{
				dorvik::Stream statement(line.data(), (int)line.size());
				count = bindra::evaluateStream(statement, "", chunkName);
				succeeded = true;
			}
			catch (const dorvik::_Exception& e)
			{
				error = e.getMessage();
			}
		}
		if (succeeded)
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::sceneManager->trySceneRefresh();
			}
			// Only success ends the browsing; after an error the arrow keys go on from the same
			// entry.
			historyIndex = -1;
		}
		if (!error.empty())
		{
			dlog::error(logTag, error);
			if (tarvos::errorOverlay != nullptr)
			{
				tarvos::errorOverlay->addError(error);
			}
		}
		// A lone nil is not shown: the parentheses turn a call without results into exactly one
		// nil, so calling print would add a nil line each time. Among several values nil is shown.
		if (count > 0 && !(count == 1 && lua_isnil(L, top + 1)))
		{
			darray<dstr> lines;
			for (int i = 1; i <= count; ++i)
			{
				lines.add(resultLine(L, top + i));
			}
			_appendLogLines(lines);
		}
		lua_settop(L, top);
	}

	// Puts all the lines into one new label below the earlier ones, drops surplus labels and
	// scrolls to the end. Without a template label, its parent or a renderer the lines are
	// discarded.
	void LuaConsole::_appendLogLines(const darray<dstr>& lines)
	{
		vessaui::Object* logTemplate = getObject(logTemplateName);
		vessaui::Label* templateLabel = dynamic_cast<vessaui::Label*>(logTemplate);
		if (templateLabel == nullptr || templateLabel->getParent() == nullptr || lettra::renderer == nullptr)
		{
			return;
		}
		vessaui::Object* container = templateLabel->getParent();
		vessaui::Label* label = dynamic_cast<vessaui::Label*>(templateLabel->clone());
		label->setName(vessa::generateName(logTemplateName + "_"));
		label->setVisible(true);
		container->registerChild(label);
		// Raw spans that meet at a line break are merged: "[-]a[/-]" and "[-]b[/-]" become
		// "[-]a\nb[/-]".
		label->setText(joined(lines, "\n").replace("[/-]\n[-]", "\n"));

		mrect area = label->getRect();
		// A very tall area, so that the height taken over from the template does not limit the
		// layout; the real height is set from the result.
		area.h = 100000.0f;
		const darray<lettra::RenderLine> laidOut =
		    lettra::renderer->createRenderLines(label->getFont(), area, label->getText(), label->getTextColor(), label->getTextOffset(),
		                                        label->getHorzFormatting(), label->getVertFormatting());
		lettra::Font* font = lettra::renderer->getFont(label->getFont());
		const float lineHeight = (font != nullptr ? font->getLineHeight() : 0.0f);
		const int n = laidOut.size();
		// The part of the last line that exceeds the line height. With 3 lines, a line height of
		// 20 and a last line of 26, extra is 6: the label is 66 high, but logHeight grows by 60,
		// so labels follow each other at the normal line distance.
		const float extra = (n > 0 ? laidOut[n - 1].rect.h - lineHeight : 20.0f);
		label->setHeight(extra + n * lineHeight);
		label->setY(logHeight);
		label->setPivot(label->getWidth() * 0.5f, label->getHeight() * 0.5f);
		logHeight += n * lineHeight;
		// Needs the new logHeight, from which it subtracts, and must run before the container is
		// sized by it.
		_dropOldestLogLabels(container, logTemplate);

		container->setHeight(logHeight + extra);
		vessaui::Object* outer = container->getParent();
		float y = -logHeight;
		if (outer != nullptr)
		{
			// Aligns the bottom edges, so the newest line is in view: an outer height of 300 and a
			// container of 500 give -200. A log shorter than the outer object stays at 0.
			y = std::clamp(outer->getHeight() - container->getHeight(), -logHeight, 0.0f);
		}
		container->setY(y);
		vessaui::ScrollArea* scrollArea = dynamic_cast<vessaui::ScrollArea*>(container);
		if (scrollArea != nullptr)
		{
			scrollArea->_updateOobChildren();
		}
	}
} // namespace tarvos::menu::overlay
