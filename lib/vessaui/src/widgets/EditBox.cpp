/*
 * Implements a text box on top of a label and a button: it filters and limits the text, keeps a
 * caret and a selection, scrolls the text to keep the caret in view and draws it all. Setters
 * change the indexes and mark caretDirty or selectionDirty; update then places the caret from the
 * cursor, recomputes caret and scrolling, and last the selection rectangles, which depend on that
 * scrolling. _draw uses the stored results. Caret and selection count characters, while the render
 * lines count bytes, so positions are converted between the two.
 */
#include "vessaui/EditBox.h"

#include <algorithm>
#include <cmath>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		// These have to stay above the EditBox filters: objects in one source file are initialised
		// in order of definition, and the filters are built from these strings.
		const dstr digits = "0123456789";
		const dstr uppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
		const dstr lowercase = "abcdefghijklmnopqrstuvwxyz";
		const dstr symbols = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

		// Justified counts as left-aligned. A value that is neither left nor right by these two
		// tests is treated as centred by _getAlignmentOffsets.
		bool isLeftAligned(const lettra::Horizontal& value)
		{
			return (value == lettra::Horizontal::Left || value == lettra::Horizontal::LeftWrapped ||
			        value == lettra::Horizontal::LeftWrappedUntrimmed || value == lettra::Horizontal::Justified);
		}

		bool isRightAligned(const lettra::Horizontal& value)
		{
			return (value == lettra::Horizontal::Right || value == lettra::Horizontal::RightWrapped ||
			        value == lettra::Horizontal::RightWrappedUntrimmed);
		}

		// Characters in the first bytes of a text; a count past the end counts the whole text.
		int charactersInBytes(const dstr& text, int bytes)
		{
			// The text \"éa\" has 3 bytes in UTF-8, so 2 bytes give 1 character and 50 bytes are
			// clamped to 3 and give 2.
			bytes = std::clamp(bytes, 0, (int)text.size());
			return text.subString(0, bytes).utf8Size();
		}

		// The rectangle clipped to the area; false when nothing of it is left.
		bool clipRect(mrect& rect, const mrect& area)
		{
			float left = std::max(rect.x, area.x);
			float top = std::max(rect.y, area.y);
			float right = std::min(rect.x + rect.w, area.x + area.w);
			float bottom = std::min(rect.y + rect.h, area.y + area.h);
			// The rectangle is overwritten even when the result is false, and its size may then be
			// zero or negative, so it must not be drawn in that case.
			rect = mrect(left, top, right - left, bottom - top);
			return (rect.w > 0.0f && rect.h > 0.0f);
		}
	} // namespace

	// A filter is a plain set of characters. It says nothing about their position or number, so
	// FilterSigned lets \"1-2\" through as well as \"-12\".
	const dstr EditBox::FilterDigits = digits;
	const dstr EditBox::FilterDecimal = digits + ".";
	const dstr EditBox::FilterSigned = digits + "-";
	const dstr EditBox::FilterSignedDecimal = digits + ".-";
	const dstr EditBox::FilterUppercase = uppercase;
	const dstr EditBox::FilterLowercase = lowercase;
	const dstr EditBox::FilterLetters = uppercase + lowercase;
	const dstr EditBox::FilterUppercaseDigits = uppercase + digits;
	const dstr EditBox::FilterLowercaseDigits = lowercase + digits;
	const dstr EditBox::FilterAlphanumeric = uppercase + lowercase + digits;
	const dstr EditBox::FilterPrintable = uppercase + lowercase + digits + symbols;
	const dstr EditBox::FilterPrintableSpace = uppercase + lowercase + digits + symbols + " ";
	const dstr EditBox::FilterEmailBasic = uppercase + lowercase + digits + "+-_.@";
	const dstr EditBox::FilterEmail = uppercase + lowercase + digits + "+-_.@" + "!#$%&'*/=?^`{|}~";

	EditBox::EditBox(const dstr& name) : Label(name), ButtonBase()
	{
		this->text = "";
		this->horzFormatting = lettra::Horizontal::Left;
		this->backgroundColor = vessa::Color::Black;
		this->minAutoScale = 1.0f;
	}

	// Scroll steps, caret rectangle, selection rectangles and blink time are not in this list, so
	// the copy starts them from their defaults. The heightWarned flag is copied, so a copy of a
	// box that has already warned stays quiet.
	EditBox::EditBox(const EditBox& other)
	    : Label(other), ButtonBase(other), emptyText(other.emptyText), emptyTextKey(other.emptyTextKey),
	      emptyTextColor(other.emptyTextColor), maxLength(other.maxLength), passwordChar(other.passwordChar), filter(other.filter),
	      caretIndex(other.caretIndex), caretOffset(other.caretOffset), caretColor(other.caretColor), multiLine(other.multiLine),
	      selectable(other.selectable), selectionCount(other.selectionCount), selectionColor(other.selectionColor),
	      clipboardEnabled(other.clipboardEnabled), disabledOffset(other.disabledOffset), heightWarned(other.heightWarned)
	{
		// The scale stays at 1 because the caret and selection geometry uses the font's line
		// height without a scale factor. setMinAutoScale ignores its value for the same result.
		this->minAutoScale = 1.0f;
	}

	EditBox::~EditBox()
	{
		// Focus is given up first, so that the dataset does not go on handing out a destroyed box
		// as its focused object.
		if (this->dataset != nullptr && this->dataset->getFocusedObject() == this)
		{
			this->dataset->removeFocus();
		}
	}

	Object* EditBox::createInstance(const dstr& name)
	{
		return new EditBox(name);
	}

	namespace
	{
		using Row = detail::PropertyRow<EditBox>;

		const detail::PropertyTable<EditBox>& propertyTable()
		{
			using detail::boolText;
			using detail::textBool;
			// The table is built once, on the first call, and shared by all boxes; the rows get
			// the box as a parameter and hold no state. A new row also needs an entry in
			// getPropertyDescriptions, as the two lists are kept in step by hand.
			static const detail::PropertyTable<EditBox> table = {
			    Row{"empty_text", [](EditBox* s) { return s->getEmptyText(); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setEmptyText(v);
				        return true;
			        }},
			    Row{"empty_text_key", [](EditBox* s) { return s->getEmptyTextKey(); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setEmptyTextKey(v);
				        return true;
			        }},
			    Row{"empty_text_color", [](EditBox* s) { return s->getEmptyTextColor().hex(); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setEmptyTextColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"max_length", [](EditBox* s) { return dstr(s->getMaxLength()); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setMaxLength((int)v);
				        return true;
			        }},
			    Row{"password_char", [](EditBox* s) { return dstr(std::string(1, s->getPasswordChar())); },
			        [](EditBox* s, const dstr& v)
			        {
				        // Only the first byte is used, and an empty value gives the null
				        // character, which turns masking off.
				        s->setPasswordChar(v.size() > 0 ? v[0] : '\0');
				        return true;
			        }},
			    Row{"filter", [](EditBox* s) { return s->getFilter(); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setFilter(v);
				        return true;
			        }},
			    Row{"caret_index", [](EditBox* s) { return dstr(s->getCaretIndex()); },
			        [](EditBox* s, const dstr& v)
			        {
				        // The index is clamped to the current text, so the text has to be set
				        // before it. Setting 5 on an empty box leaves the caret at 0.
				        s->setCaretIndex((int)v);
				        return true;
			        }},
			    Row{"caret_offset", [](EditBox* s) { return dorvik::format("%f,%f", s->getCaretOffset().x, s->getCaretOffset().y); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setCaretOffset(detail::textVector(v));
				        return true;
			        }},
			    Row{"caret_offset_x", [](EditBox* s) { return dorvik::format("%f", s->getCaretOffset().x); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setCaretOffset(mvec2((float)v, s->getCaretOffset().y));
				        return true;
			        }},
			    Row{"caret_offset_y", [](EditBox* s) { return dorvik::format("%f", s->getCaretOffset().y); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setCaretOffset(mvec2(s->getCaretOffset().x, (float)v));
				        return true;
			        }},
			    Row{"caret_color", [](EditBox* s) { return s->getCaretColor().hex(); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setCaretColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"multi_line", [](EditBox* s) { return boolText(s->isMultiLine()); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setMultiLine(textBool(v));
				        return true;
			        }},
			    Row{"selectable", [](EditBox* s) { return boolText(s->isSelectable()); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setSelectable(textBool(v));
				        return true;
			        }},
			    Row{"selection_count", [](EditBox* s) { return dstr(s->getSelectionCount()); },
			        [](EditBox* s, const dstr& v)
			        {
				        // The count is measured from the caret and forced to 0 while the box is
				        // not selectable, so \"selectable\" and \"caret_index\" have to be set
				        // before this.
				        s->setSelectionCount((int)v);
				        return true;
			        }},
			    Row{"selection_color", [](EditBox* s) { return s->getSelectionColor().hex(); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setSelectionColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"clipboard_enabled", [](EditBox* s) { return boolText(s->isClipboardEnabled()); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setClipboardEnabled(textBool(v));
				        return true;
			        }},
			    Row{"disabled_offset", [](EditBox* s) { return boolText(s->isDisabledOffset()); },
			        [](EditBox* s, const dstr& v)
			        {
				        s->setDisabledOffset(textBool(v));
				        return true;
			        }},
			};
			return table;
		}
	} // namespace

	darray<PropertyDescription> EditBox::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		// Label's descriptions come first and this box's own are added. The list is static, so it
		// is put together on the first call only.
		static const darray<PropertyDescription> all =
		    Label::getPropertyDescriptions() +
		    darray<PropertyDescription>{
		        PropertyDescription("empty_text", Type::String),      PropertyDescription("empty_text_key", Type::String),
		        PropertyDescription("empty_text_color", Type::Color), PropertyDescription("max_length", Type::Int),
		        PropertyDescription("password_char", Type::Char),     PropertyDescription("filter", Type::String),
		        PropertyDescription("caret_index", Type::Int),        PropertyDescription("caret_offset", Type::Mvec2),
		        PropertyDescription("caret_offset_x", Type::Float),   PropertyDescription("caret_offset_y", Type::Float),
		        PropertyDescription("caret_color", Type::Color),      PropertyDescription("multi_line", Type::Bool),
		        PropertyDescription("selectable", Type::Bool),        PropertyDescription("selection_count", Type::Int),
		        PropertyDescription("selection_color", Type::Color),  PropertyDescription("clipboard_enabled", Type::Bool),
		        PropertyDescription("disabled_offset", Type::Bool)};
		return all;
	}

	dstr EditBox::getProperty(const dstr& name)
	{
		// The old name is handled outside the table, so it still works but is not among the listed
		// properties.
		if (name == "cursor_index")
		{
			dlog::warn(logTag, "'cursor_index' is deprecated. Use 'caret_index' instead.");
			return this->getProperty("caret_index");
		}
		const detail::PropertyRow<EditBox>* row = propertyTable().find(name);
		if (row != nullptr)
		{
			return row->get(this);
		}
		return Label::getProperty(name);
	}

	bool EditBox::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "cursor_index")
		{
			dlog::warn(logTag, "'cursor_index=' is deprecated. Use 'caret_index=' instead.");
			return this->setProperty("caret_index", value);
		}
		const detail::PropertyRow<EditBox>* row = propertyTable().find(name);
		if (row != nullptr)
		{
			return row->set(this, value);
		}
		return Label::setProperty(name, value);
	}

	void EditBox::setText(const dstr& value)
	{
		dstr result = value;
		// The filter runs before the length limit, so rejected characters do not use up room. With
		// a digit filter and a limit of 3, \"a1b2c3\" becomes \"123\"; cutting first would leave
		// just \"1\".
		if (result != "" && this->filter != "")
		{
			std::u32string allowed = this->filter.toUtf32();
			std::u32string kept;
			for (char32_t c : result.toUtf32())
			{
				// Line breaks pass whatever the filter holds.
				if (c == U'\n' || allowed.find(c) != std::u32string::npos)
				{
					kept += c;
				}
			}
			result = dstr::fromCodePoints(kept);
		}
		if (this->maxLength > 0 && result.utf8Size() > this->maxLength)
		{
			result = result.utf8SubString(0, this->maxLength);
		}
		// The comparison needs the old text, so it comes before LabelBase::setText. The caret
		// clamp below comes after it, since it needs the new length.
		if (result != this->text)
		{
			this->caretDirty = true;
			this->selectionDirty = true;
		}
		LabelBase::setText(result);
		this->_setCaretIndexDirect(std::clamp(this->caretIndex, 0, this->text.utf8Size()));
		this->blinkTime = 0.0f;
		// New text ends the selection, as the old count may reach past its end. The caret has been
		// clamped by now, which setSelectionCount relies on for its range.
		this->setSelectionCount(0);
	}

	void EditBox::setMinAutoScale(float)
	{
		dlog::warn(logTag, "EditBox does not support setting of 'min_auto_scale'! Call will be ignored.");
	}

	void EditBox::setEmptyText(const dstr& value)
	{
		this->emptyText = value;
		// A literal text cuts the link to the key; otherwise the next LocalizationChanged event
		// would replace it with the text of the key.
		this->emptyTextKey = "";
	}

	void EditBox::setEmptyTextKey(const dstr& key)
	{
		// A copy: the key may be this box's own emptyTextKey, which setEmptyText empties.
		const dstr value = key;
		dstr resolved;
		if (this->dataset != nullptr)
		{
			resolved = this->dataset->getText(value);
		}
		else
		{
			// No texts to look in: the key is as missing as one the dataset's texts lack.
			dlog::warnf(logTag, "Text key '%s' does not exist!", value.c_str());
		}
		this->setEmptyText(resolved);
		// The key is stored last because setEmptyText has just cleared it.
		this->emptyTextKey = value;
	}

	void EditBox::setMaxLength(int value)
	{
		this->maxLength = value;
		// A limit of 0 or less means no limit. Text that is too long is cut at once, and the caret
		// is clamped to the new end.
		if (value > 0 && this->text.utf8Size() > value)
		{
			this->text = this->text.utf8SubString(0, value);
			this->setCaretIndex(this->caretIndex);
		}
	}

	void EditBox::setFilter(const dstr& value)
	{
		this->filter = value;
		// The current text is sent through setText again, so characters the new filter rejects
		// disappear. This also clears the selection and restarts the blinking.
		this->setText(dstr(this->text));
	}

	void EditBox::setCaretIndex(int value)
	{
		// The caret stands between characters, so the length itself is a valid index: a text of 5
		// characters has positions 0 to 5.
		this->_setCaretIndexDirect(std::clamp(value, 0, this->text.utf8Size()));
		this->blinkTime = 0.0f;
	}

	// Does not clamp, so the caller has to pass an index within the text. The selection is marked
	// too, because its count starts at the caret.
	void EditBox::_setCaretIndexDirect(int value)
	{
		if (this->caretIndex != value)
		{
			this->caretIndex = value;
			this->caretDirty = true;
			this->selectionDirty = true;
		}
	}

	void EditBox::setSelectionCount(int value)
	{
		if (!this->selectable)
		{
			value = 0;
		}
		else
		{
			// The sign gives the direction from the caret. With the caret at 3 in a text of 5
			// characters, the count may run from -3 to 2.
			value = std::clamp(value, -this->caretIndex, this->text.utf8Size() - this->caretIndex);
		}
		if (this->selectionCount != value)
		{
			this->selectionCount = value;
			this->selectionDirty = true;
		}
	}

	dstr EditBox::getSelectedText() const
	{
		if (this->selectionCount == 0)
		{
			return "";
		}
		// A negative count selects backwards, so the start is the smaller end: caret 4 and count
		// -3 give 3 characters from index 1.
		return this->text.utf8SubString(std::min(this->caretIndex, this->caretIndex + this->selectionCount),
		                                std::abs(this->selectionCount));
	}

	dstr EditBox::getDisplayedText() const
	{
		if (this->passwordChar != '\0' && this->text != "")
		{
			// One mask character stands for one character of the text, not for one byte. The caret
			// index therefore fits both strings, even where their byte lengths differ.
			return dstr(std::string(this->text.utf8Size(), this->passwordChar));
		}
		return this->text;
	}

	bool EditBox::_isFocusedInDataset() const
	{
		return (this->dataset != nullptr && this->dataset->getFocusedObject() == this);
	}

	void EditBox::setFocused(bool value)
	{
		Object::setFocused(value);
		if (value && this->dataset != nullptr)
		{
			// A blink time of 0 is in the visible half, so the caret shows as soon as the box gets
			// focus.
			this->blinkTime = 0.0f;
		}
	}

	void EditBox::notifyEvent(const dstr& type, EventArgs* args)
	{
		if (type == "LocalizationChanged" && this->emptyTextKey != "")
		{
			// The key is looked up again so that the placeholder follows the new language. A
			// placeholder set as literal text has no key and stays as it is.
			this->setEmptyTextKey(this->emptyTextKey);
		}
		else if (type == "FocusGained" && !this->pushed && vessa::window != nullptr)
		{
			vessa::window->showVirtualKeyboard();
		}
		LabelBase::notifyEvent(type, args);
	}

	void EditBox::update(float timeDelta)
	{
		Object::update(timeDelta);
		// While the box is pushed, _dragStep replaces the steps below, and the blink time is not
		// advanced here.
		if (this->pushed)
		{
			this->_dragStep();
			return;
		}
		float phase = this->blinkTime + 2.0f * timeDelta;
		// Just the fraction is kept, so the value stays from 0 up to 1 even after a long frame:
		// 0.9 plus a timeDelta of 0.3 gives 1.5 and wraps to 0.5.
		this->blinkTime = phase - std::floor(phase);
		// The order matters. Placing the caret uses the scrolling that is on screen now,
		// _updateCaret may then change it, and the selection rectangles are built with the new
		// scroll steps.
		this->_placeCaretAtCursor();
		this->_updateCaret();
		this->_updateSelection();
	}

	// Gives 0 without a renderer or font, so callers that divide by the line height have to check
	// it first.
	float EditBox::_getLineHeight() const
	{
		lettra::Font* found = (lettra::renderer != nullptr ? lettra::renderer->getFont(this->font) : nullptr);
		return (found != nullptr ? found->getLineHeight() : 0.0f);
	}

	float EditBox::_getDescender() const
	{
		lettra::Font* found = (lettra::renderer != nullptr ? lettra::renderer->getFont(this->font) : nullptr);
		return (found != nullptr ? found->getDescender() : 0.0f);
	}

	// Lays out the displayed text for measuring, hence the plain white colour and zero offset. The
	// renderer is used without a check, so callers must have made sure it exists. The area is far
	// taller than the box, and the shift from _getAlignmentOffsets brings the lines back to box
	// coordinates.
	darray<lettra::RenderLine> EditBox::_createLines() const
	{
		mrect area(0.0f, 0.0f, this->rect.w, 100000.0f);
		dstr displayed = this->getDisplayedText();
		if (this->textFormatting)
		{
			return lettra::renderer->createRenderLines(this->font, area, displayed, vessa::Color::White, mvec2(), this->horzFormatting,
			                                           this->vertFormatting);
		}
		return lettra::renderer->createRenderLinesUnformatted(this->font, area, displayed, vessa::Color::White, mvec2(),
		                                                      this->horzFormatting, this->vertFormatting);
	}

	void EditBox::_getAlignmentOffsets(float& anchorX, float& anchorY, float& factor, float& shift) const
	{
		float w = this->rect.w;
		float h = this->rect.h;
		anchorX = (isLeftAligned(this->horzFormatting) ? 0.0f : (isRightAligned(this->horzFormatting) ? w : w * 0.5f));
		factor = (this->vertFormatting == lettra::Vertical::Top ? 0.0f : (this->vertFormatting == lettra::Vertical::Bottom ? 1.0f : 0.5f));
		anchorY = (h - this->_getLineHeight()) * factor;
		// Undoes the tall area of _createLines. For a box 200 high the shift is 0 at the top,
		// -49900 centred and -99800 at the bottom, so a bottom line laid out at 99980 lands at
		// 180. The height here has to match the one in _createLines.
		shift = (h - 100000.0f) * factor;
	}

	// Finds where the caret stands before the character at index, without scrolling, and reports
	// the line through lineIndex. Without lines the anchor is the answer, and index 0 is the start
	// of the first line.
	mvec2 EditBox::_getCaretPosition(const darray<lettra::RenderLine>& lines, int index, const mvec2& anchor, float shift,
	                                 int& lineIndex) const
	{
		lineIndex = 0;
		if (lines.size() == 0)
		{
			return anchor;
		}
		if (index <= 0)
		{
			return mvec2(lines[0].rect.x, lines[0].rect.y + shift);
		}
		const lettra::RenderLine& last = lines[lines.size() - 1];
		// The end of the last line is the fallback for an index that no line contains, such as the
		// one after the last character.
		mvec2 result(last.rect.x + last.rect.w, last.rect.y + shift);
		lineIndex = lines.size() - 1;
		dstr displayed = this->getDisplayedText();
		for (int i = 0; i < lines.size(); ++i)
		{
			const lettra::RenderLine& line = lines[i];
			int lineStart = charactersInBytes(displayed, line.start);
			int lineEnd = charactersInBytes(displayed, line.start + line.count);
			// The end is exclusive, so an index on the border of two adjoining lines belongs to
			// the start of the later one.
			if (index < lineStart || index >= lineEnd)
			{
				continue;
			}
			lineIndex = i;
			for (const lettra::RenderWord& word : line.words)
			{
				int wordStart = charactersInBytes(displayed, word.start);
				int wordEnd = charactersInBytes(displayed, word.start + word.count);
				if (index < wordStart || index >= wordEnd)
				{
					continue;
				}
				float x = word.rect.x;
				// The caret stands at the right edge of the character before it. In a word
				// starting at 4, index 6 gives 1, the second character's right edge; index 4 gives
				// -1 and keeps the word's left edge.
				int before = index - wordStart - 1;
				if (before >= 0 && before < word.charRights.size())
				{
					x += word.charRights[before];
				}
				return mvec2(x, line.rect.y + shift);
			}
			// Reached when the index is in this line but in none of its words, for example in a
			// line without words.
			return mvec2(line.rect.x + anchor.x, line.rect.y + shift);
		}
		return result;
	}

	// Recomputes the caret rectangle and changes the scroll steps if the caret would leave the
	// box. Scrolling goes in whole line heights on both axes; negative steps move the text left or
	// up.
	void EditBox::_updateCaret()
	{
		if (!this->caretDirty)
		{
			return;
		}
		this->caretDirty = false;
		lettra::Font* found = (lettra::renderer != nullptr ? lettra::renderer->getFont(this->font) : nullptr);
		if (found == nullptr)
		{
			return;
		}
		float lineHeight = this->_getLineHeight();
		float descender = this->_getDescender();
		this->caretRect = mrect(0.0f, 0.0f, 1.0f, lineHeight);
		darray<lettra::RenderLine> lines = this->_createLines();
		float anchorX = 0.0f;
		float anchorY = 0.0f;
		float factor = 0.0f;
		float shift = 0.0f;
		this->_getAlignmentOffsets(anchorX, anchorY, factor, shift);
		// The anchor's height is used only when there are no lines. Taking off the descender
		// raises the caret of an empty box by the full amount at the bottom, by half when centred
		// and not at all at the top.
		anchorY -= factor * descender;
		int lineIndex = 0;
		mvec2 position = this->_getCaretPosition(lines, this->caretIndex, mvec2(anchorX, anchorY), shift, lineIndex);
		float x = position.x;
		float y = position.y;
		if (isRightAligned(this->horzFormatting))
		{
			// The caret is 1 wide. At the right edge it would start just outside the box and
			// clipRect in _draw would drop it.
			x -= 1.0f;
		}
		x += this->scrollStepsX * lineHeight;
		y += this->scrollStepsY * lineHeight;
		float w = this->rect.w;
		float h = this->rect.h;
		bool wrapped = this->horzFormatting.isWrapped();
		int oldX = this->scrollStepsX;
		int oldY = this->scrollStepsY;
		// Wrapped text is not scrolled sideways, since its lines are broken to the box width.
		// disabledOffset switches off the sideways scrolling alone.
		if (lineHeight > 0.0f && !this->disabledOffset && !wrapped)
		{
			if (lettra::renderer->getTextWidth(this->font, this->getDisplayedText()) <= 1.0f)
			{
				this->scrollStepsX = 0;
			}
			else
			{
				bool left = (this->horzFormatting == lettra::Horizontal::Left);
				bool right = (this->horzFormatting == lettra::Horizontal::Right);
				if (x < lineHeight && !(left && this->scrollStepsX >= 0))
				{
					int n = (int)std::ceil((lineHeight - x) / lineHeight);
					if (left)
					{
						// Left-aligned text is scrolled back to its start at most, so the steps do
						// not rise above 0 here. Right-aligned text mirrors this below and does
						// not fall under 0.
						n = std::min(n, -this->scrollStepsX);
					}
					this->scrollStepsX += n;
					x += n * lineHeight;
				}
				if (x + lineHeight > w && !(right && this->scrollStepsX <= 0))
				{
					// Keeps one line height free at the right. With line height 20, width 100 and
					// the caret at 150, 70 is too much, so n is -4 and the caret moves to 70.
					int n = -(int)std::ceil((x + lineHeight - w) / lineHeight);
					if (right)
					{
						n = std::max(n, -this->scrollStepsX);
					}
					this->scrollStepsX += n;
					x += n * lineHeight;
				}
			}
		}
		if (lineHeight > 0.0f)
		{
			if (!this->multiLine && !wrapped)
			{
				this->scrollStepsY = 0;
			}
			else
			{
				bool top = (this->vertFormatting == lettra::Vertical::Top);
				bool bottom = (this->vertFormatting == lettra::Vertical::Bottom);
				// At least half a line has to stay free above the caret, unless top-aligned text
				// is already at its start.
				if (y < lineHeight * 0.5f && !(top && this->scrollStepsY >= 0))
				{
					int n = (int)std::ceil((lineHeight * 0.5f - y) / lineHeight);
					if (top)
					{
						n = std::min(n, -this->scrollStepsY);
					}
					this->scrollStepsY += n;
					y += n * lineHeight;
				}
				// This is the caret's bottom edge plus half the descender. With line height 20,
				// descender 4, box height 50 and y 40 it is 62, so the text moves up one line and
				// y becomes 20.
				float below = y + (descender + 2.0f * lineHeight) * 0.5f;
				if (below > h && !(bottom && this->scrollStepsY <= 0))
				{
					int n = -(int)std::ceil((below - h) / lineHeight);
					if (bottom)
					{
						n = std::max(n, -this->scrollStepsY);
					}
					this->scrollStepsY += n;
					y += n * lineHeight;
				}
			}
		}
		if (this->pushed && (oldX != this->scrollStepsX || oldY != this->scrollStepsY))
		{
			// The text moved under the cursor: the caret follows it in the next frame.
			this->placeCaretRequested = true;
		}
		this->caretRect.x = x;
		this->caretRect.y = y;
		// The label text gets the same scrolling that is already contained in x and y, which keeps
		// text and caret together.
		this->textOffset = mvec2(this->scrollStepsX * lineHeight, this->scrollStepsY * lineHeight);
	}

	void EditBox::_updateSelection()
	{
		if (!this->selectionDirty)
		{
			return;
		}
		this->selectionDirty = false;
		this->selectionRects.clear();
		if (this->selectionCount == 0 || this->text == "" || lettra::renderer == nullptr ||
		    lettra::renderer->getFont(this->font) == nullptr)
		{
			return;
		}
		float lineHeight = this->_getLineHeight();
		darray<lettra::RenderLine> lines = this->_createLines();
		float anchorX = 0.0f;
		float anchorY = 0.0f;
		float factor = 0.0f;
		float shift = 0.0f;
		this->_getAlignmentOffsets(anchorX, anchorY, factor, shift);
		mvec2 anchor(anchorX, anchorY);
		int l1 = 0;
		int l2 = 0;
		// The count may be negative, so the ends are put in order first; the rectangles below run
		// from p1 forward to p2.
		int first = std::min(this->caretIndex, this->caretIndex + this->selectionCount);
		int last = std::max(this->caretIndex, this->caretIndex + this->selectionCount);
		mvec2 p1 = this->_getCaretPosition(lines, first, anchor, shift, l1);
		mvec2 p2 = this->_getCaretPosition(lines, last, anchor, shift, l2);
		float sx = this->scrollStepsX * lineHeight;
		float sy = this->scrollStepsY * lineHeight;
		// One rectangle is enough within a line. The check for no lines also protects the element
		// access below.
		if (l1 == l2 || lines.size() == 0)
		{
			this->selectionRects.add(mrect(p1.x + sx, p1.y + sy, p2.x - p1.x, lineHeight));
			return;
		}
		const lettra::RenderLine& start = lines[l1];
		this->selectionRects.add(mrect(p1.x + sx, p1.y + sy, start.rect.x + start.rect.w - p1.x, lineHeight));
		for (int i = l1 + 1; i < l2; ++i)
		{
			const lettra::RenderLine& line = lines[i];
			// The shift is added here because line rectangles are still in the tall layout area,
			// while p1 and p2 have it included already.
			this->selectionRects.add(mrect(line.rect.x + sx, line.rect.y + sy + shift, line.rect.w, lineHeight));
		}
		const lettra::RenderLine& end = lines[l2];
		this->selectionRects.add(mrect(end.rect.x + sx, p2.y + sy, p2.x - end.rect.x, lineHeight));
	}

	void EditBox::_placeCaretAtCursor()
	{
		if (!this->placeCaretRequested)
		{
			return;
		}
		this->placeCaretRequested = false;
		if (this->text == "")
		{
			this->_setCaretIndexDirect(0);
			this->blinkTime = 0.0f;
			return;
		}
		// The hit test needs the scroll steps of the last _updateCaret, and a dirty caret means
		// they may no longer fit the text.
		if (this->caretDirty || lettra::renderer == nullptr || lettra::renderer->getFont(this->font) == nullptr)
		{
			return;
		}
		float lineHeight = this->_getLineHeight();
		float descender = this->_getDescender();
		darray<lettra::RenderLine> lines = this->_createLines();
		float anchorX = 0.0f;
		float anchorY = 0.0f;
		float factor = 0.0f;
		float shift = 0.0f;
		this->_getAlignmentOffsets(anchorX, anchorY, factor, shift);
		// Takes the cursor back into layout coordinates by subtracting what _updateCaret and
		// _updateSelection add: the scrolling and, vertically, the shift.
		float x = this->cursorPoint.x - this->scrollStepsX * lineHeight;
		float y = this->cursorPoint.y - (this->scrollStepsY * lineHeight + shift);
		dstr displayed = this->getDisplayedText();
		// Starts at the end of the text, which stays the result for a cursor below the last line.
		// A cursor above the first line gives 0.
		int bytes = (int)displayed.size();
		if (lines.size() > 0 && y < lines[0].rect.y)
		{
			bytes = 0;
		}
		else if (lines.size() > 0)
		{
			const lettra::RenderLine* found = nullptr;
			for (int i = 0; i < lines.size(); ++i)
			{
				// The last line also takes in the descender below it, so a click on the lower
				// parts of its letters still hits it.
				float height = lines[i].rect.h + (i == lines.size() - 1 ? descender : 0.0f);
				if (lines[i].rect.y <= y && y < lines[i].rect.y + height)
				{
					found = &lines[i];
					break;
				}
			}
			if (found != nullptr)
			{
				const lettra::RenderLine& line = *found;
				bytes = line.start + line.count;
				if (x <= line.rect.x + line.rect.w)
				{
					if (line.words.size() == 0)
					{
						bytes = line.start;
					}
					else
					{
						for (const lettra::RenderWord& word : line.words)
						{
							if (word.rect.x <= x && x < word.rect.x + word.rect.w)
							{
								std::u32string chars = word.text.toUtf32();
								int counted = 0;
								for (int j = 0; j < (int)word.charXs.size(); ++j)
								{
									// With an advance of 10, a cursor 4 into the first character
									// of the word stops here with nothing counted, and the caret
									// goes before it.
									if (x < word.rect.x + word.charXs[j] + word.charAdvances[j] * 0.5f)
									{
										break;
									}
									++counted;
									if (x < word.rect.x + word.charXs[j] + 2.0f * word.charAdvances[j])
									{
										break;
									}
								}
								// Word starts are in bytes, so the counted characters are encoded
								// again to get their byte length: two characters of \"éa\" are 3
								// bytes.
								bytes = word.start + (int)dstr::fromCodePoints(chars.substr(0, counted)).size();
								break;
							}
						}
					}
				}
			}
		}
		this->_setCaretIndexDirect(std::clamp(charactersInBytes(displayed, bytes), 0, this->text.utf8Size()));
		this->blinkTime = 0.0f;
	}

	// Draws background, selection, label and caret in this order, so the text lies over the
	// selection. The text and its colour are swapped for what is to be shown and restored at the
	// end, so a return in between would leave the mask or placeholder as the real text.
	void EditBox::_draw()
	{
		vessa::Color color = this->getDerivedColor();
		mrect area(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		dstr savedText = this->text;
		vessa::Color savedTextColor = this->textColor;
		bool focused = this->_isFocusedInDataset();
		this->text = this->getDisplayedText();
		// The placeholder gives way as soon as the box has focus, even if nothing has been typed
		// yet.
		if (this->text == "" && this->dataset != nullptr && !focused)
		{
			this->text = this->emptyText;
			this->textColor = this->emptyTextColor;
		}
		float lineHeight = this->_getLineHeight();
		float descender = this->_getDescender();
		if (this->multiLine && !this->heightWarned && descender + lineHeight > this->rect.h)
		{
			dlog::warnf(logTag,
			            "EditBox '%s' height (%d) is smaller than the minimum needed line height (%d) for the given font '%s' when using "
			            "multi-line!",
			            this->name.c_str(), (int)this->rect.h, (int)(descender + lineHeight), this->font.c_str());
			// Without this flag the warning would be logged on each draw.
			this->heightWarned = true;
		}
		vessa::Color background = this->backgroundColor;
		// The box's own alpha scales that of the background: 128 and 200 give about 100.
		background.a = (unsigned char)(color.a * (1.0f / 255.0f) * this->backgroundColor.a);
		this->_drawBackground(area, color, background);
		if (this->selectionCount != 0 && focused)
		{
			vessa::Color fill = this->selectionColor;
			fill.a = (unsigned char)(this->selectionColor.a * color.a / 255.0f);
			if (fill.a > 0)
			{
				vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
				vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
				for (const mrect& selection : this->selectionRects)
				{
					mrect moved(selection.x + this->caretOffset.x + area.x, selection.y + this->caretOffset.y + area.y, selection.w,
					            selection.h);
					// Scrolled selections may reach beyond the box, so they are cut to it, and
					// those wholly outside are skipped.
					if (clipRect(moved, area))
					{
						vessa::renderSystem->drawFilledRect(moved, fill);
					}
				}
			}
		}
		this->_drawLabel(area, color);
		// The caret is visible in the first half of the blink cycle, which is why the setters
		// restart it at 0.
		if (focused && this->blinkTime < 0.5f)
		{
			float x = this->caretRect.x - this->pivot.x + this->caretOffset.x;
			float y = this->caretRect.y - this->pivot.y + this->caretOffset.y;
			if (isLeftAligned(this->horzFormatting) && x < area.x + 1.0f)
			{
				x += 1.0f;
			}
			// The width of 1 serves the clipping test only. What is drawn is a vertical line along
			// the left edge of the clipped rectangle.
			mrect caret(x, y, 1.0f, this->caretRect.h);
			if (clipRect(caret, area))
			{
				uint32_t native = vessa::renderSystem->getNativeColorUInt(this->caretColor);
				vessa::ColoredVertex vertices[2];
				vertices[0].x = caret.x;
				vertices[0].y = caret.y;
				vertices[0].color = native;
				vertices[1].x = caret.x;
				vertices[1].y = caret.y + caret.h;
				vertices[1].color = native;
				vessa::renderSystem->render(vessa::RenderOperation::LineList, vertices, 2);
			}
		}
		this->text = savedText;
		this->textColor = savedTextColor;
	}
} // namespace vessaui
