/*
 * Turns mouse, key and character events into caret moves, selection changes and text edits.
 * Positions count code points. The selection is a signed length from the caret, so caretIndex +
 * selectionCount is its fixed end: a positive count reaches right, a negative one left. A key
 * press sets the modifier flags and shortcutConsumed, which the following character event reads
 * before it inserts. Edits end in insertChar or deleteLeft, which rebuild the text, move the
 * caret, set the dirty flags and raise TextChanged.
 */
#include <algorithm>

#include "dorvik/Util.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		// Newline does not count as a space; the word moves test for it themselves.
		bool isSpace(char32_t c)
		{
			return (c == U' ' || c == U'\u200B');
		}
	} // namespace

	bool EditBox::_mouseDown(const vessa::Key& keyCode)
	{
		if (getAllowedMouseKeys().has(keyCode))
		{
			this->_updateHover();
			if (this->hovered)
			{
				this->pushed = true;
				mvec2 point = this->transformToLocalSpace(getCursorPosition());
				if (point != this->cursorPoint)
				{
					this->cursorPoint = point;
					this->placeCaretRequested = true;
				}
				this->setSelectionCount(0);
				this->setFocused(true);
				this->_placeCaretAtCursor();
				this->_updateCaret();
				this->_updateSelection();
				this->triggerEvent("MouseDown", keyCode, getCursorPosition());
				return true;
			}
		}
		this->setSelectionCount(0);
		return false;
	}

	bool EditBox::_mouseUp(const vessa::Key& keyCode)
	{
		// The result decides below whether Click follows MouseUp; a click returns true whatever
		// the MouseUp handlers answered.
		bool click = ButtonBase::_mouseUp(keyCode);
		bool handled = false;
		if (this->hovered)
		{
			handled = this->triggerEvent("MouseUp", keyCode);
		}
		if (click)
		{
			if (this->_isFocusedInDataset() && vessa::window != nullptr)
			{
				vessa::window->showVirtualKeyboard();
			}
			this->triggerEvent("Click", keyCode);
			return true;
		}
		return handled;
	}

	void EditBox::_dragStep()
	{
		int old = this->caretIndex;
		mvec2 point = this->transformToLocalSpace(getCursorPosition());
		if (point != this->cursorPoint)
		{
			this->cursorPoint = point;
			this->placeCaretRequested = true;
		}
		this->_placeCaretAtCursor();
		this->_updateCaret();
		if (this->selectable)
		{
			// Keeps the far end of the selection in place. If the caret goes from 5 to 8 with
			// nothing selected, the count becomes 0 + 5 - 8 = -3, which reaches back to 5.
			this->setSelectionCount(this->selectionCount + old - this->caretIndex);
		}
		this->_updateSelection();
	}

	bool EditBox::_keyDown(const vessa::Key& keyCode)
	{
		if (this->dataset != nullptr && !this->_isFocusedInDataset())
		{
			return false;
		}
		this->shortcutConsumed = false;
		// Control held together with Menu is not a shortcut, so such a combination can still type
		// its character through _char.
		bool control = (this->controlDown && !this->menuDown);
		if (keyCode == vessa::Key::Backspace)
		{
			if (!this->deleteSelection())
			{
				control ? this->deleteWordLeft() : this->deleteLeft(1);
			}
		}
		else if (keyCode == vessa::Key::Delete)
		{
			if (!this->deleteSelection())
			{
				control ? this->deleteWordRight() : this->deleteRight(1);
			}
		}
		else if (keyCode == vessa::Key::ArrowLeft)
		{
			control ? this->moveCaretWordLeft() : this->moveCaretLeft();
		}
		else if (keyCode == vessa::Key::ArrowRight)
		{
			control ? this->moveCaretWordRight() : this->moveCaretRight();
		}
		else if (keyCode == vessa::Key::ArrowUp)
		{
			if (this->multiLine || this->horzFormatting.isWrapped())
			{
				this->moveCaretUp();
			}
		}
		else if (keyCode == vessa::Key::ArrowDown)
		{
			if (this->multiLine || this->horzFormatting.isWrapped())
			{
				this->moveCaretDown();
			}
		}
		else if (keyCode == vessa::Key::Home)
		{
			this->moveCaretToStart();
		}
		else if (keyCode == vessa::Key::End)
		{
			this->moveCaretToEnd();
		}
		else if (keyCode == vessa::Key::Control)
		{
			this->controlDown = true;
		}
		else if (keyCode == vessa::Key::Menu)
		{
			this->menuDown = true;
		}
		else if (keyCode == vessa::Key::Shift)
		{
			this->shiftDown = true;
		}
		else if (keyCode == vessa::Key::A)
		{
			if (control && this->selectable)
			{
				this->moveCaretToEnd();
				// The caret is at the end, so the count must be negative to reach index 0: five
				// characters give -5.
				this->setSelectionCount(-this->text.utf8Size());
				this->shortcutConsumed = true;
			}
		}
		else if (keyCode == vessa::Key::X || keyCode == vessa::Key::C || keyCode == vessa::Key::V)
		{
			if (control)
			{
				if (keyCode == vessa::Key::X)
				{
					this->cut();
				}
				else if (keyCode == vessa::Key::C)
				{
					this->copy();
				}
				else
				{
					this->paste();
				}
				// Makes _char drop the next character event, so the shortcut does not also type.
				this->shortcutConsumed = true;
			}
		}
		else if (keyCode == vessa::Key::Return)
		{
			// Both flags are tested because control is false when the two keys are held together.
			// insertChar is called directly, so a newline needs neither a glyph nor a filter
			// entry.
			if (this->multiLine && !this->controlDown && !this->menuDown)
			{
				this->insertChar(U'\n');
			}
			this->triggerEvent("SubmitEditText", vessa::Key::Return);
		}
		return false;
	}

	bool EditBox::_keyUp(const vessa::Key& keyCode)
	{
		if (keyCode == vessa::Key::Control)
		{
			this->controlDown = false;
		}
		else if (keyCode == vessa::Key::Menu)
		{
			this->menuDown = false;
		}
		else if (keyCode == vessa::Key::Shift)
		{
			this->shiftDown = false;
		}
		return false;
	}

	bool EditBox::_canInsert(unsigned int charCode) const
	{
		// Without a renderer or a font no character is accepted.
		lettra::Font* found = (lettra::renderer != nullptr ? lettra::renderer->getFont(this->font) : nullptr);
		if (found == nullptr || !found->hasCharacter(charCode))
		{
			return false;
		}
		return (this->filter == "" || this->filter.toUtf32().find((char32_t)charCode) != std::u32string::npos);
	}

	bool EditBox::_char(unsigned int charCode)
	{
		if ((this->dataset == nullptr || this->_isFocusedInDataset()) && !this->shortcutConsumed && this->_canInsert(charCode))
		{
			this->insertChar(charCode);
		}
		// Cleared even if nothing was inserted, so a shortcut swallows at most one character
		// event.
		this->shortcutConsumed = false;
		return false;
	}

	// Callers pass the caret index from before their move. With Shift held the fixed end stays:
	// going from 4 to 5 with nothing selected gives 4 + 0 - 5 = -1, the character just passed.
	void EditBox::_updateSelectionAfterMove(int oldCaretIndex)
	{
		if (this->shiftDown && this->selectable)
		{
			this->setSelectionCount(oldCaretIndex + this->selectionCount - this->caretIndex);
		}
		else
		{
			this->setSelectionCount(0);
		}
	}

	void EditBox::moveCaretToStart()
	{
		int old = this->caretIndex;
		this->setCaretIndex(0);
		this->_updateSelectionAfterMove(old);
	}

	void EditBox::moveCaretToEnd()
	{
		int old = this->caretIndex;
		this->setCaretIndex(this->text.utf8Size());
		this->_updateSelectionAfterMove(old);
	}

	void EditBox::moveCaretLeft()
	{
		int old = this->caretIndex;
		this->setCaretIndex(this->caretIndex - 1);
		this->_updateSelectionAfterMove(old);
	}

	void EditBox::moveCaretRight()
	{
		int old = this->caretIndex;
		this->setCaretIndex(this->caretIndex + 1);
		this->_updateSelectionAfterMove(old);
	}

	// Skips spaces to the left, then the word before them: in "ab cd" the caret goes from 5 to 3.
	// A newline is a stop of its own: after skipped spaces the caret rests just behind it, and the
	// next call steps over it.
	void EditBox::moveCaretWordLeft()
	{
		int old = this->caretIndex;
		std::u32string chars = this->text.toUtf32();
		int p = std::min(this->caretIndex, (int)chars.size());
		bool skipped = false;
		while (p > 0)
		{
			char32_t c = chars[p - 1];
			if (isSpace(c))
			{
				--p;
				skipped = true;
				continue;
			}
			if (c == U'\n')
			{
				if (!skipped)
				{
					--p;
				}
				break;
			}
			while (p > 0 && !isSpace(chars[p - 1]) && chars[p - 1] != U'\n')
			{
				--p;
			}
			break;
		}
		this->setCaretIndex(p);
		this->_updateSelectionAfterMove(old);
	}

	// Passes the rest of the word and the spaces after it: in "ab cd" the caret goes from 0 to 3.
	// A newline directly after a word stops the caret in front of it, and the next call crosses
	// it.
	void EditBox::moveCaretWordRight()
	{
		int old = this->caretIndex;
		std::u32string chars = this->text.toUtf32();
		int size = (int)chars.size();
		int p = this->caretIndex;
		bool passed = false;
		while (p < size)
		{
			char32_t c = chars[p];
			if (isSpace(c))
			{
				while (p < size && (isSpace(chars[p]) || chars[p] == U'\n'))
				{
					++p;
				}
				break;
			}
			if (c == U'\n')
			{
				if (!passed)
				{
					++p;
				}
				break;
			}
			++p;
			passed = true;
		}
		this->setCaretIndex(p);
		this->_updateSelectionAfterMove(old);
	}

	// Reuses the mouse path: cursorPoint is put half a line above caretRect.y and
	// _placeCaretAtCursor takes it from there. With a line height of 20 and caretRect.y at 40 the
	// point lies at 30. This overwrites the last mouse point.
	void EditBox::moveCaretUp()
	{
		int old = this->caretIndex;
		if (this->caretIndex > 0 && lettra::renderer != nullptr && lettra::renderer->getFont(this->font) != nullptr)
		{
			this->_placeCaretAtCursor();
			mvec2 point(this->caretRect.x, this->caretRect.y - this->_getLineHeight() * 0.5f);
			if (!this->pushed || point != this->cursorPoint)
			{
				this->cursorPoint = point;
				this->placeCaretRequested = true;
			}
			this->_placeCaretAtCursor();
		}
		this->_updateSelectionAfterMove(old);
	}

	void EditBox::moveCaretDown()
	{
		int old = this->caretIndex;
		if (this->caretIndex < this->text.utf8Size() && lettra::renderer != nullptr && lettra::renderer->getFont(this->font) != nullptr)
		{
			this->_placeCaretAtCursor();
			mvec2 point(this->caretRect.x, this->caretRect.y + this->_getLineHeight() * 1.5f);
			if (!this->pushed || point != this->cursorPoint)
			{
				this->cursorPoint = point;
				this->placeCaretRequested = true;
			}
			this->_placeCaretAtCursor();
		}
		this->_updateSelectionAfterMove(old);
	}

	bool EditBox::deleteSelection()
	{
		// Copied first, because the delete calls reset selectionCount and the return value still
		// depends on it.
		int count = this->selectionCount;
		if (count > 0)
		{
			this->deleteRight(count);
		}
		else if (count < 0)
		{
			this->deleteLeft(-count);
		}
		this->setSelectionCount(0);
		return (count != 0);
	}

	// In "hello" with the caret at 4 and a count of 2, "he" and "o" are joined and the caret lands
	// at 2. A larger count is cut to the caret index; if nothing is removed, TextChanged is not
	// raised.
	void EditBox::deleteLeft(int count)
	{
		if (this->caretIndex > 0)
		{
			int m = std::min(count, this->caretIndex);
			if (m > 0)
			{
				int size = this->text.utf8Size();
				this->text =
				    this->text.utf8SubString(0, this->caretIndex - m) + this->text.utf8SubString(this->caretIndex, size - this->caretIndex);
				this->autoScaleDirty = true;
				this->setCaretIndex(this->caretIndex - m);
				this->caretDirty = true;
				this->selectionDirty = true;
				this->triggerEvent("TextChanged", (void*)nullptr);
			}
		}
		this->setSelectionCount(0);
	}

	// Steps the caret over the characters and lets deleteLeft remove them, so it ends where it
	// began. In "hello" from 1 with a count of 2 it goes to 3 and back, leaving "hlo".
	void EditBox::deleteRight(int count)
	{
		int m = std::min(count, this->text.utf8Size() - this->caretIndex);
		this->setCaretIndex(this->caretIndex + std::max(m, 0));
		this->setSelectionCount(0);
		if (m > 0)
		{
			this->deleteLeft(m);
		}
	}

	// Takes the spaces before the caret, then the word. Only isSpace ends a word here, so a
	// newline goes with the letters around it.
	void EditBox::deleteWordLeft()
	{
		std::u32string chars = this->text.toUtf32();
		int p = std::min(this->caretIndex, (int)chars.size());
		while (p > 0 && isSpace(chars[p - 1]))
		{
			--p;
		}
		while (p > 0 && !isSpace(chars[p - 1]))
		{
			--p;
		}
		if (p < this->caretIndex)
		{
			this->deleteLeft(this->caretIndex - p);
		}
	}

	void EditBox::deleteWordRight()
	{
		std::u32string chars = this->text.toUtf32();
		int size = (int)chars.size();
		int p = this->caretIndex;
		while (p < size && !isSpace(chars[p]))
		{
			++p;
		}
		while (p < size && isSpace(chars[p]))
		{
			++p;
		}
		if (p > this->caretIndex)
		{
			this->deleteRight(p - this->caretIndex);
		}
	}

	void EditBox::insertChar(unsigned int charCode)
	{
		// Must precede the length check, so that typing over a selection works in text already at
		// maxLength.
		this->deleteSelection();
		int size = this->text.utf8Size();
		if (this->maxLength > 0 && size >= this->maxLength)
		{
			return;
		}
		this->text = this->text.utf8SubString(0, this->caretIndex) + dstr::fromCodePoints(charCode) +
		             this->text.utf8SubString(this->caretIndex, size - this->caretIndex);
		this->autoScaleDirty = true;
		this->setCaretIndex(this->caretIndex + 1);
		this->caretDirty = true;
		this->selectionDirty = true;
		this->triggerEvent("TextChanged", (void*)nullptr);
	}

	void EditBox::cut()
	{
		// A password box never hands its real text out.
		if (this->passwordChar != '\0')
		{
			return;
		}
		dstr selected = this->getSelectedText();
		// The selection is deleted only once the clipboard has taken it, so a failed copy loses
		// nothing.
		if (selected != "" && dorvik::setClipboard(selected))
		{
			this->deleteSelection();
		}
	}

	void EditBox::copy()
	{
		if (this->passwordChar != '\0')
		{
			return;
		}
		dstr selected = this->getSelectedText();
		if (selected != "")
		{
			dorvik::setClipboard(selected);
		}
	}

	void EditBox::paste()
	{
		dstr pasted;
		if (!dorvik::getClipboard(pasted))
		{
			return;
		}
		if (this->selectionCount > 0)
		{
			this->deleteSelection();
		}
		if (lettra::renderer == nullptr || lettra::renderer->getFont(this->font) == nullptr)
		{
			return;
		}
		// Unsuitable characters are skipped one by one, and insertChar enforces maxLength: pasting
		// "xyz" after "abc" with a limit of 5 gives "abcxy".
		for (char32_t c : pasted.toUtf32())
		{
			if (this->_canInsert((unsigned int)c))
			{
				this->insertChar((unsigned int)c);
			}
		}
	}
} // namespace vessaui
