#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "lettra/RenderLine.h"
#include "vessaui/ButtonBase.h"
#include "vessaui/Label.h"

namespace vessaui
{
	// The editable text field: a label with a caret, a selection, a filter, a maximum length,
	// password masking and a placeholder. Positions count characters, never bytes.
	class EditBox : public Label, public ButtonBase
	{
	public:
		static const dstr FilterDigits;
		static const dstr FilterDecimal;
		static const dstr FilterSigned;
		static const dstr FilterSignedDecimal;
		static const dstr FilterUppercase;
		static const dstr FilterLowercase;
		static const dstr FilterLetters;
		static const dstr FilterUppercaseDigits;
		static const dstr FilterLowercaseDigits;
		static const dstr FilterAlphanumeric;
		static const dstr FilterPrintable;
		static const dstr FilterPrintableSpace;
		static const dstr FilterEmailBasic;
		static const dstr FilterEmail;

		explicit EditBox(const dstr& name);
		// Every field but the layout state, which is computed again.
		EditBox(const EditBox& other);
		~EditBox() override;

		EditBox* clone() const override { return new EditBox(*this); }
		dstr getClassName() const override { return "EditBox"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;
		void setFocused(bool value) override;

		VESSAUI_BUTTON_BASE_FROM_OBJECT

		// Filtered (line feeds always pass) and cut to the maximum length; clears the selection.
		void setText(const dstr& value) override;
		// An edit box never scales its font: the value is refused with a warning.
		void setMinAutoScale(float value) override;

		dstr getEmptyText() const { return this->emptyText; }
		void setEmptyText(const dstr& value);
		dstr getEmptyTextKey() const { return this->emptyTextKey; }
		// Outside a dataset the key has no text: it is reported missing and the placeholder becomes empty.
		void setEmptyTextKey(const dstr& key);
		vessa::Color getEmptyTextColor() const { return this->emptyTextColor; }
		void setEmptyTextColor(const vessa::Color& value) { this->emptyTextColor = value; }
		int getMaxLength() const { return this->maxLength; }
		void setMaxLength(int value);
		char getPasswordChar() const { return this->passwordChar; }
		void setPasswordChar(char value) { this->passwordChar = value; }
		dstr getFilter() const { return this->filter; }
		void setFilter(const dstr& value);
		int getCaretIndex() const { return this->caretIndex; }
		void setCaretIndex(int value);
		mvec2 getCaretOffset() const { return this->caretOffset; }
		void setCaretOffset(const mvec2& value) { this->caretOffset = value; }
		vessa::Color getCaretColor() const { return this->caretColor; }
		void setCaretColor(const vessa::Color& value) { this->caretColor = value; }
		bool isMultiLine() const { return this->multiLine; }
		void setMultiLine(bool value) { this->multiLine = value; }
		bool isSelectable() const { return this->selectable; }
		void setSelectable(bool value) { this->selectable = value; }
		int getSelectionCount() const { return this->selectionCount; }
		void setSelectionCount(int value);
		vessa::Color getSelectionColor() const { return this->selectionColor; }
		void setSelectionColor(const vessa::Color& value) { this->selectionColor = value; }
		bool isClipboardEnabled() const { return this->clipboardEnabled; }
		void setClipboardEnabled(bool value) { this->clipboardEnabled = value; }
		bool isDisabledOffset() const { return this->disabledOffset; }
		void setDisabledOffset(bool value) { this->disabledOffset = value; }
		mrect getCaretRect() const { return this->caretRect; }
		const darray<mrect>& getSelectionRects() const { return this->selectionRects; }
		int getScrollStepsX() const { return this->scrollStepsX; }
		int getScrollStepsY() const { return this->scrollStepsY; }
		float getBlinkTime() const { return this->blinkTime; }

		dstr getSelectedText() const;
		// The text as drawn: one password character per character while masking.
		dstr getDisplayedText() const;

		void moveCaretToStart();
		void moveCaretToEnd();
		void moveCaretLeft();
		void moveCaretRight();
		void moveCaretWordLeft();
		void moveCaretWordRight();
		void moveCaretUp();
		void moveCaretDown();
		bool deleteSelection();
		void deleteLeft(int count);
		void deleteRight(int count);
		void deleteWordLeft();
		void deleteWordRight();
		void insertChar(unsigned int charCode);
		// Refused while a password character is set: the real text never reaches the clipboard.
		void cut();
		void copy();
		void paste();

		static Object* createInstance(const dstr& name);

	protected:
		dstr emptyText;
		dstr emptyTextKey;
		vessa::Color emptyTextColor = vessa::Color::White;
		int maxLength = 0;
		char passwordChar = '\0';
		dstr filter;
		int caretIndex = 0;
		mvec2 caretOffset;
		vessa::Color caretColor = vessa::Color::White;
		bool multiLine = false;
		bool selectable = false;
		int selectionCount = 0;
		vessa::Color selectionColor = vessa::Color::Grey;
		bool clipboardEnabled = false;
		bool disabledOffset = false;
		mrect caretRect;
		int scrollStepsX = 0;
		int scrollStepsY = 0;
		bool shortcutConsumed = false;
		bool controlDown = false;
		bool menuDown = false;
		bool shiftDown = false;
		float blinkTime = 0.0f;
		bool caretDirty = true;
		bool selectionDirty = true;
		bool placeCaretRequested = false;
		bool heightWarned = false;
		mvec2 cursorPoint;
		darray<mrect> selectionRects;

		float _getLineHeight() const;
		float _getDescender() const;
		darray<lettra::RenderLine> _createLines() const;
		// Anchor x, anchor y, the vertical factor and the shift from the 100000-high layout onto the box.
		void _getAlignmentOffsets(float& anchorX, float& anchorY, float& factor, float& shift) const;
		mvec2 _getCaretPosition(const darray<lettra::RenderLine>& lines, int index, const mvec2& anchor, float shift, int& lineIndex) const;
		bool _isFocusedInDataset() const;
		void _setCaretIndexDirect(int value);
		void _updateSelectionAfterMove(int oldCaretIndex);
		void _placeCaretAtCursor();
		void _updateCaret();
		void _updateSelection();
		void _dragStep();
		bool _canInsert(unsigned int charCode) const;

		void _draw() override;
		bool _mouseDown(const vessa::Key& keyCode) override;
		bool _mouseUp(const vessa::Key& keyCode) override;
		bool _keyDown(const vessa::Key& keyCode) override;
		bool _keyUp(const vessa::Key& keyCode) override;
		bool _char(unsigned int charCode) override;
		VESSAUI_BUTTON_INPUT_BUT_MOUSE_PRESSES
	};
} // namespace vessaui
