/*
 * Holds the text state of a label, converts it to and from property strings, and draws it through
 * the text renderer. Setters that affect the layout mark autoScaleDirty, and the next draw or font
 * query then computes a smaller font if the text does not fit its rect. Text can be set directly
 * or through a key looked up in the dataset, and a key is looked up again when the localization
 * changes. Decorations such as border or underline are kept as flags, colours and parameters, and
 * become tags in front of the text when it is drawn.
 */
#include "vessaui/LabelBase.h"

#include <string_view>
#include <utility>

#include "PropertyTable.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using detail::textVector;
	using Type = PropertyDescription::Type;

	namespace
	{
		// Pairs a property string with the address of its constant. With addresses, building the
		// table does not read the constants, which are objects defined elsewhere; they are read at
		// lookup time.
		struct HorizontalName
		{
			const char* name;
			const lettra::Horizontal* value;
		};

		// Serves both directions: horizontalName searches it by value, setProperty by name. A new
		// alignment needs one entry here to be readable and writable.
		const HorizontalName horizontalNames[] = {
		    {"left", &lettra::Horizontal::Left},
		    {"right", &lettra::Horizontal::Right},
		    {"center", &lettra::Horizontal::Center},
		    {"left_wrapped", &lettra::Horizontal::LeftWrapped},
		    {"left_wrapped_untrimmed", &lettra::Horizontal::LeftWrappedUntrimmed},
		    {"right_wrapped", &lettra::Horizontal::RightWrapped},
		    {"right_wrapped_untrimmed", &lettra::Horizontal::RightWrappedUntrimmed},
		    {"center_wrapped", &lettra::Horizontal::CenterWrapped},
		    {"center_wrapped_untrimmed", &lettra::Horizontal::CenterWrappedUntrimmed},
		    {"justified", &lettra::Horizontal::Justified},
		};

		dstr horizontalName(const lettra::Horizontal& value)
		{
			for (const HorizontalName& entry : horizontalNames)
			{
				if (*entry.value == value)
				{
					return entry.name;
				}
			}
			// Reached when the value is not in the table. Label takes the empty string as "not
			// answered" and asks Object.
			return "";
		}

		dstr verticalName(const lettra::Vertical& value)
		{
			if (value == lettra::Vertical::Top)
			{
				return "top";
			}
			// Whatever is neither top nor bottom is reported as "center".
			return (value == lettra::Vertical::Bottom ? "bottom" : "center");
		}

		dstr effectName(const lettra::TextEffect& value)
		{
			if (value == lettra::TextEffect::Border)
			{
				return "border";
			}
			return (value == lettra::TextEffect::Shadow ? "shadow" : "none");
		}

		dstr floatText(float value)
		{
			// %f writes six decimals, so 0.5 becomes "0.500000". Smaller differences are lost in
			// property strings and in scaled font names.
			return dorvik::format("%f", value);
		}

		// kind[:RRGGBBAA[,parameter]] or kind:,parameter
		dstr decorationText(const dstr& kind, bool hasColor, const vessa::Color& color, bool hasParameter, const dstr& parameter)
		{
			// Writes the form that _parseColorModifier reads back. Kind "border" with colour
			// FF0000FF and parameter 2 gives "border:FF0000FF,2"; without the colour it gives
			// "border:,2", where the comma marks the 2 as a parameter.
			dstr result = kind;
			if (hasColor)
			{
				result += ":" + color.hex();
				if (hasParameter)
				{
					result += "," + parameter;
				}
			}
			else if (hasParameter)
			{
				result += ":," + parameter;
			}
			return result;
		}

		dstr modifierText(bool hasColor, const vessa::Color& color, bool hasParameter, const dstr& parameter)
		{
			// Builds the part of a text tag after its letter, including the leading colon. A
			// parameter alone gives ":,2", and with neither colour nor parameter the result is
			// empty, which leaves a bare tag such as "[b]".
			dstr modifier;
			if (hasColor)
			{
				modifier += color.hex();
			}
			if (hasParameter)
			{
				modifier += "," + parameter;
			}
			return (modifier != "" ? ":" + modifier : modifier);
		}
	} // namespace

	LabelBase::LabelBase()
	    : textColor(vessa::Color::White), effectColor(vessa::Color::Black), strikeThroughColor(vessa::Color::White),
	      underlineColor(vessa::Color::White), backgroundColor(vessa::Color::Clear)
	{
	}

	// The fitted font of the other label is not copied. With autoScaleDirty set, the copy computes
	// its own on the next draw or query.
	LabelBase::LabelBase(const LabelBase& other)
	    : text(other.text), textKey(other.textKey), font(other.font), textFormatting(other.textFormatting), textColor(other.textColor),
	      textOffset(other.textOffset), minAutoScale(other.minAutoScale), horzFormatting(other.horzFormatting),
	      vertFormatting(other.vertFormatting), effect(other.effect), effectHasColor(other.effectHasColor),
	      effectHasParameter(other.effectHasParameter), effectColor(other.effectColor), effectParameter(other.effectParameter),
	      strikeThrough(other.strikeThrough), strikeThroughHasColor(other.strikeThroughHasColor),
	      strikeThroughHasParameter(other.strikeThroughHasParameter), strikeThroughColor(other.strikeThroughColor),
	      strikeThroughParameter(other.strikeThroughParameter), underline(other.underline), underlineHasColor(other.underlineHasColor),
	      underlineHasParameter(other.underlineHasParameter), underlineColor(other.underlineColor),
	      underlineParameter(other.underlineParameter), backgroundColor(other.backgroundColor), backgroundBorder(other.backgroundBorder),
	      autoScaleDirty(true)
	{
	}

	namespace
	{
		// Built on the first call and kept for the rest of the program. It has to be returned by
		// reference, because ownProperty keeps views into these name strings.
		const darray<PropertyDescription>& ownDescriptions()
		{
			static const darray<PropertyDescription> own = {
			    PropertyDescription("font", Type::String),
			    PropertyDescription("text_formatting", Type::Bool),
			    PropertyDescription("text", Type::String),
			    PropertyDescription("text_key", Type::String),
			    PropertyDescription("text_color", Type::Color),
			    PropertyDescription("text_offset", Type::Mvec2),
			    PropertyDescription("text_offset_x", Type::Float),
			    PropertyDescription("text_offset_y", Type::Float),
			    PropertyDescription("min_auto_scale", Type::Float),
			    PropertyDescription("auto_scaled_font", Type::String),
			    PropertyDescription("horz_formatting", Type::Enum),
			    PropertyDescription("vert_formatting", Type::Enum),
			    PropertyDescription("effect", Type::Enum),
			    PropertyDescription("strike_through", Type::Bool),
			    PropertyDescription("underline", Type::Bool),
			    PropertyDescription("background_color", Type::Color),
			    PropertyDescription("background_border", Type::Bool),
			};
			return own;
		}

		// Places in ownDescriptions.
		enum class Own
		{
			Font,
			TextFormatting,
			Text,
			TextKey,
			TextColor,
			TextOffset,
			TextOffsetX,
			TextOffsetY,
			MinAutoScale,
			AutoScaledFont,
			HorzFormatting,
			VertFormatting,
			Effect,
			StrikeThrough,
			Underline,
			BackgroundColor,
			BackgroundBorder,
			None,
		};

		// The classes beside a label in a widget pass it every name first, mostly names of theirs: those
		// go back at once instead of down the whole list of setProperty. Kept by length, since the names
		// asked differ in length far more often than not.
		Own ownProperty(const dstr& name)
		{
			struct Entry
			{
				std::string_view name;
				Own place;
			};
			// Filled once, on the first lookup. Index 4, for example, holds "font" and "text", so
			// a four-letter name is compared with two candidates at most.
			static const darray<darray<Entry>> byLength = []
			{
				darray<darray<Entry>> result;
				const darray<PropertyDescription>& own = ownDescriptions();
				for (int i = 0; i < own.size(); ++i)
				{
					const dstr& ownName = own[i].name;
					// Adds empty lists until the index for this length exists. The first name,
					// "font", creates lists 0 to 4.
					while (result.size() <= (int)ownName.size())
					{
						result.add(darray<Entry>());
					}
					result[(int)ownName.size()].add(Entry{ownName, (Own)i});
				}
				return result;
			}();
			// A name longer than the longest property has no list to look in. That longest one is
			// "background_border" with 17 characters, so 18 or more end here.
			if (name.size() >= (size_t)byLength.size())
			{
				return Own::None;
			}
			for (const Entry& candidate : byLength[(int)name.size()])
			{
				if (candidate.name == std::string_view(name))
				{
					return candidate.place;
				}
			}
			return Own::None;
		}
	} // namespace

	darray<PropertyDescription> LabelBase::getPropertyDescriptions() const
	{
		return ownDescriptions();
	}

	void LabelBase::setText(const dstr& value)
	{
		// Compared before the assignment, because afterwards the two would be equal and no change
		// would be reported.
		bool changed = (this->text != value);
		this->text = value;
		// Text set directly cuts the tie to a key, so a later localization change leaves it alone.
		// setTextKey puts its key back after calling this method.
		this->textKey = "";
		if (changed)
		{
			this->triggerEvent("TextChanged", (void*)nullptr);
			this->autoScaleDirty = true;
		}
	}

	void LabelBase::setTextKey(const dstr& key)
	{
		// A copy: the key may be this label's own textKey, which setText empties. Moved into place at the end.
		dstr value = key;
		bool changed = (this->textKey != value);
		Dataset* dataset = this->getDataset();
		dstr resolved;
		if (dataset != nullptr)
		{
			// Without a dataset, resolved stays empty and the label's text is cleared below.
			resolved = dataset->getText(value);
		}
		else
		{
			// No texts to look in: the key is as missing as one the dataset's texts lack.
			dlog::warnf(logTag, "Text key '%s' does not exist!", value.c_str());
		}
		// This must come before the key is stored, since setText empties textKey. As a result
		// TextChanged goes out while the key is empty, and TextKeyChanged follows once the key is
		// in place.
		this->setText(resolved);
		this->textKey = std::move(value);
		if (changed)
		{
			this->triggerEvent("TextKeyChanged", (void*)nullptr);
			this->autoScaleDirty = true;
		}
	}

	bool LabelBase::trySetTextKey(const dstr& value)
	{
		// Skips the lookup for a key already held. To read the dataset again for the same key,
		// call setTextKey, as the localization event does.
		if (this->textKey == value)
		{
			return false;
		}
		this->setTextKey(value);
		return true;
	}

	void LabelBase::setFont(const dstr& value)
	{
		if (this->font != value)
		{
			this->font = value;
			this->autoScaleDirty = true;
		}
	}

	void LabelBase::setTextOffset(const mvec2& value)
	{
		if (this->textOffset != value)
		{
			this->textOffset = value;
			this->autoScaleDirty = true;
		}
	}

	void LabelBase::setMinAutoScale(float value)
	{
		// At 1 auto scaling is off, because _computeAutoScaledFont returns early. The lower bound
		// of 0.1 keeps the scale above zero.
		value = std::clamp(value, 0.1f, 1.0f);
		if (this->minAutoScale != value)
		{
			this->minAutoScale = value;
			this->autoScaleDirty = true;
		}
	}

	void LabelBase::setHorzFormatting(const lettra::Horizontal& value)
	{
		if (this->horzFormatting != value)
		{
			this->horzFormatting = value;
			this->autoScaleDirty = true;
		}
	}

	void LabelBase::setVertFormatting(const lettra::Vertical& value)
	{
		if (this->vertFormatting != value)
		{
			this->vertFormatting = value;
			this->autoScaleDirty = true;
		}
	}

	void LabelBase::notifyEvent(const dstr& type, EventArgs* args)
	{
		(void)args;
		if (type == "LocalizationChanged")
		{
			// Text without a key was set directly and has nothing to translate.
			if (this->textKey != "")
			{
				this->setTextKey(this->textKey);
				// Set even if the new text equals the old one, a case in which setText would not
				// mark it.
				this->autoScaleDirty = true;
			}
		}
		else if (type == "TextChanged" || type == "TextKeyChanged" || type == "Resized")
		{
			// A new size changes what fits just as a new text does. The fitted font is recomputed
			// later, when it is next needed.
			this->autoScaleDirty = true;
		}
	}

	dstr LabelBase::getProperty(const dstr& name)
	{
		if (name == "font")
		{
			return this->font;
		}
		if (name == "text_formatting")
		{
			return boolText(this->textFormatting);
		}
		if (name == "text")
		{
			return this->text;
		}
		if (name == "text_key")
		{
			return this->textKey;
		}
		if (name == "text_color")
		{
			return this->textColor.hex();
		}
		if (name == "text_offset")
		{
			// Both parts have six decimals, so an offset of 1.5 and -2 reads "1.500000,-2.000000".
			return floatText(this->textOffset.x) + "," + floatText(this->textOffset.y);
		}
		if (name == "text_offset_x")
		{
			return floatText(this->textOffset.x);
		}
		if (name == "text_offset_y")
		{
			return floatText(this->textOffset.y);
		}
		if (name == "min_auto_scale")
		{
			return floatText(this->minAutoScale);
		}
		if (name == "auto_scaled_font")
		{
			// Reading this property may measure text, because a stale fitted font is computed
			// first.
			return this->getAutoScaledFont();
		}
		if (name == "horz_formatting")
		{
			return horizontalName(this->horzFormatting);
		}
		if (name == "vert_formatting")
		{
			return verticalName(this->vertFormatting);
		}
		if (name == "effect")
		{
			// Colour and parameter are included only if they were given, so the text can be passed
			// back to setProperty.
			return decorationText(effectName(this->effect), this->effectHasColor, this->effectColor, this->effectHasParameter,
			                      this->effectParameter);
		}
		if (name == "strike_through")
		{
			return decorationText(boolText(this->strikeThrough), this->strikeThroughHasColor, this->strikeThroughColor,
			                      this->strikeThroughHasParameter, this->strikeThroughParameter);
		}
		if (name == "underline")
		{
			return decorationText(boolText(this->underline), this->underlineHasColor, this->underlineColor, this->underlineHasParameter,
			                      this->underlineParameter);
		}
		if (name == "background_color")
		{
			return this->backgroundColor.hex();
		}
		if (name == "background_border")
		{
			return boolText(this->backgroundBorder);
		}
		// The empty string doubles as "unknown name" for the callers that go on to another base
		// class.
		return "";
	}

	bool LabelBase::setProperty(const dstr& name, const dstr& value)
	{
		// False means the name is not a label property, cannot be written, or has an unsupported
		// value. In these cases Label::setProperty offers the name to Object next.
		switch (ownProperty(name))
		{
		case Own::Font:
			this->setFont(value);
			break;
		case Own::TextFormatting:
			this->textFormatting = textBool(value);
			break;
		case Own::Text:
			this->setText(value);
			break;
		case Own::TextKey:
			this->setTextKey(value);
			break;
		case Own::TextColor:
			this->textColor = vessa::Color(value);
			break;
		case Own::TextOffset:
			this->setTextOffset(textVector(value));
			break;
		case Own::TextOffsetX:
			// One coordinate is replaced and the other kept, and going through setTextOffset marks
			// the font stale if the result differs.
			this->setTextOffset(mvec2((float)value, this->textOffset.y));
			break;
		case Own::TextOffsetY:
			this->setTextOffset(mvec2(this->textOffset.x, (float)value));
			break;
		case Own::MinAutoScale:
			this->setMinAutoScale((float)value);
			break;
		case Own::HorzFormatting:
			// Returns from inside the loop on a match, so reaching the warning means that no name
			// fitted and the old alignment is kept.
			for (const HorizontalName& entry : horizontalNames)
			{
				if (value == entry.name)
				{
					this->setHorzFormatting(*entry.value);
					return true;
				}
			}
			dlog::warn(logTag, "'horz_formatting=' does not support value '" + value + "'.");
			return false;
		case Own::VertFormatting:
			if (value == "top")
			{
				this->setVertFormatting(lettra::Vertical::Top);
			}
			else if (value == "center")
			{
				this->setVertFormatting(lettra::Vertical::Center);
			}
			else if (value == "bottom")
			{
				this->setVertFormatting(lettra::Vertical::Bottom);
			}
			else
			{
				dlog::warn(logTag, "'vert_formatting=' does not support value '" + value + "'.");
				return false;
			}
			break;
		case Own::Effect:
		case Own::StrikeThrough:
		case Own::Underline:
			// These three share the syntax kind, colour, parameter, and the parser picks the
			// target fields by name.
			return this->_parseColorModifier(name, value);
		case Own::BackgroundColor:
			this->backgroundColor = vessa::Color(value);
			break;
		case Own::BackgroundBorder:
			this->backgroundBorder = textBool(value);
			break;
		// The fitted font is a computed result and can be read but not written, so it is refused
		// like an unknown name.
		case Own::AutoScaledFont:
		case Own::None:
			return false;
		}
		return true;
	}

	bool LabelBase::_parseColorModifier(const dstr& name, const dstr& value)
	{
		// The pointers aim the common parsing code at the fields of one decoration. kindFlag stays
		// null for "effect", whose kind is one of several values and not a bool.
		bool* kindFlag = nullptr;
		bool* hasColor = nullptr;
		bool* hasParameter = nullptr;
		vessa::Color* color = nullptr;
		dstr* parameter = nullptr;
		if (name == "effect")
		{
			// The old decoration is switched off before parsing, so a value that is refused leaves
			// no effect instead of the previous one.
			this->effect = lettra::TextEffect::None;
			hasColor = &this->effectHasColor;
			hasParameter = &this->effectHasParameter;
			color = &this->effectColor;
			parameter = &this->effectParameter;
		}
		else if (name == "strike_through")
		{
			kindFlag = &this->strikeThrough;
			hasColor = &this->strikeThroughHasColor;
			hasParameter = &this->strikeThroughHasParameter;
			color = &this->strikeThroughColor;
			parameter = &this->strikeThroughParameter;
		}
		else
		{
			kindFlag = &this->underline;
			hasColor = &this->underlineHasColor;
			hasParameter = &this->underlineHasParameter;
			color = &this->underlineColor;
			parameter = &this->underlineParameter;
		}
		if (kindFlag != nullptr)
		{
			*kindFlag = false;
		}
		*hasColor = false;
		*hasParameter = false;
		// Splits at the first colon: "border:FF0000FF,2" gives "border" and "FF0000FF,2".
		darray<dstr> parts = value.split(':', 1, true);
		if (parts.size() == 0)
		{
			return true;
		}
		// Null marks the effect case, where the kind is a word; the other two read it as a bool.
		if (kindFlag == nullptr)
		{
			if (parts[0] == "none")
			{
				this->effect = lettra::TextEffect::None;
			}
			else if (parts[0] == "shadow")
			{
				this->effect = lettra::TextEffect::Shadow;
			}
			else if (parts[0] == "border")
			{
				this->effect = lettra::TextEffect::Border;
			}
			else
			{
				dlog::warn(logTag, "'effect=' does not support value '" + parts[0] + "'.");
				return false;
			}
		}
		else
		{
			*kindFlag = textBool(parts[0]);
		}
		// A kind without a colon is complete. The colour and parameter flags were cleared above,
		// so no old modifier is carried over.
		if (parts.size() < 2)
		{
			return true;
		}
		// "FF0000FF,2" gives a colour and a parameter. ",2" gives an empty first piece, which
		// leaves hasColor false, and the parameter 2.
		darray<dstr> pieces = parts[1].split(',', 1, false);
		vessa::Color newColor = vessa::Color::White;
		if (pieces[0] != "")
		{
			try
			{
				newColor = vessa::Color(pieces[0]);
			}
			catch (const dorvik::_Exception&)
			{
				// The kind set above stays in force although false is returned, and the colour and
				// parameter flags remain off.
				dlog::warnf(logTag, "'%s=' is using invalid color modifier '%s'.", name.c_str(), pieces[0].c_str());
				return false;
			}
		}
		*hasColor = (pieces[0] != "");
		*hasParameter = (pieces.size() > 1);
		*color = newColor;
		*parameter = (pieces.size() > 1 ? pieces[1] : dstr());
		return true;
	}

	dstr LabelBase::_makeDecoratedText() const
	{
		// Tags are put in front one after another, so the last one added stands first. "Hi" with
		// formatting off, a border in FF0000FF with parameter 2, and an underline becomes
		// "[u][b:FF0000FF,2][-]Hi".
		dstr result = this->text;
		if (!this->textFormatting)
		{
			// Added before the decorations so that it ends up next to the text, behind their tags.
			result = "[-]" + result;
		}
		dstr modifier = modifierText(this->effectHasColor, this->effectColor, this->effectHasParameter, this->effectParameter);
		if (this->effect == lettra::TextEffect::Border)
		{
			result = "[b" + modifier + "]" + result;
		}
		else if (this->effect == lettra::TextEffect::Shadow)
		{
			result = "[s" + modifier + "]" + result;
		}
		if (this->strikeThrough)
		{
			result = "[t" +
			         modifierText(this->strikeThroughHasColor, this->strikeThroughColor, this->strikeThroughHasParameter,
			                      this->strikeThroughParameter) +
			         "]" + result;
		}
		if (this->underline)
		{
			result = "[u" +
			         modifierText(this->underlineHasColor, this->underlineColor, this->underlineHasParameter, this->underlineParameter) +
			         "]" + result;
		}
		return result;
	}

	void LabelBase::_updateAutoScaledFont(const mrect& rect)
	{
		// The rect is read only while the flag is set. A new size gets here through the Resized
		// event, which sets it.
		if (this->autoScaleDirty)
		{
			dstr measured = (this->textFormatting ? this->text : "[-]" + this->text);
			this->_computeAutoScaledFont(this->font, rect, measured, this->horzFormatting, this->vertFormatting);
			this->autoScaleDirty = false;
		}
	}

	void LabelBase::_drawBackground(const mrect& rect, const vessa::Color& drawColor, const vessa::Color& background)
	{
		(void)drawColor;
		// A fully transparent background draws nothing, and its border is skipped with it.
		if (background.a == 0)
		{
			return;
		}
		vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
		vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
		vessa::renderSystem->drawFilledRect(rect, background);
		if (this->backgroundBorder)
		{
			// The border takes its colour from the widget and its alpha from the background, so
			// both fade together.
			vessa::renderSystem->drawRect(rect, vessa::Color(drawColor.r, drawColor.g, drawColor.b, background.a));
		}
	}

	void LabelBase::_drawLabel(const mrect& rect, const vessa::Color& drawColor)
	{
		// Without a text renderer (a program that shows no text) there is nothing to draw with.
		if (this->text == "" || lettra::renderer == nullptr)
		{
			return;
		}
		vessa::Color color = drawColor * this->textColor;
		dstr decorated = this->_makeDecoratedText();
		// Measuring is costly, so it is done once and the result kept until something marks it
		// stale again.
		if (this->autoScaleDirty)
		{
			this->_computeAutoScaledFont(this->font, rect, decorated, this->horzFormatting, this->vertFormatting);
			this->autoScaleDirty = false;
		}
		// An empty autoScaledFont means that no scaling was needed or possible, and the label's
		// own font is used unchanged.
		dstr fontName = (this->autoScaledFont != "" ? this->autoScaledFont : this->font);
		lettra::renderer->drawText(fontName, rect, decorated, color, -this->textOffset, this->horzFormatting, this->vertFormatting);
	}

	void LabelBase::_computeAutoScaledFont(const dstr& fontName, const mrect& rect, const dstr& text, const lettra::Horizontal& horizontal,
	                                       const lettra::Vertical& vertical)
	{
		(void)vertical;
		// Cleared first, so that each early return below means "use the plain font".
		this->autoScaledFont = "";
		if (this->minAutoScale >= 1.0f || rect.w <= 0.0f || rect.h <= 0.0f || lettra::renderer == nullptr)
		{
			return;
		}
		lettra::Font* found = lettra::renderer->getFont(fontName);
		if (found == nullptr)
		{
			return;
		}
		float baseScale = found->getBaseScale();
		// The requested font may already be scaled. With a base scale of 2 and a scale of 1.6, s0
		// is 0.8, and the factor found below is multiplied by it.
		float s0 = (baseScale != 0.0f ? found->getScale() / baseScale : 1.0f);
		dstr ownName = found->getName();
		float height = lettra::renderer->getTextHeight(fontName, text, rect.w);
		// A height of zero or less is no usable measurement and also leads into the scaling code.
		bool needed = (height <= 0.0f || height > rect.h);
		float width = 0.0f;
		// Wrapped text breaks at the rect's width, so the width needs checking only for text that
		// does not wrap.
		if (!needed && !horizontal.isWrapped())
		{
			width = lettra::renderer->getTextWidth(fontName, text);
			needed = (width > 0.0f && width > rect.w);
		}
		if (!needed)
		{
			return;
		}
		float result = this->minAutoScale;
		if (horizontal.isWrapped())
		{
			// Halves the range between the minimum scale and 1 five times. From 0.5 it tries 0.75
			// first; if that is too tall it tries 0.625, and if that fits it becomes best and the
			// search goes on above it. The final step is 1/32 of the range.
			float low = this->minAutoScale;
			float high = 1.0f;
			// Starts at the minimum, which is the answer if none of the tried scales fits.
			float best = this->minAutoScale;
			// Negative means that no exact fit was found, since real scales are at least 0.1.
			result = -1.0f;
			for (int i = 0; i < 5; ++i)
			{
				float t = low + (high - low) * 0.5f;
				// Asking for the name with a scale attached measures at that scale, but also
				// changes the font's scale, hence the lookup at the end.
				float measured = lettra::renderer->getTextHeight(ownName + ":" + floatText(t * s0), text, rect.w);
				if (measured > rect.h)
				{
					high = t;
				}
				else if (measured == rect.h)
				{
					result = t;
					break;
				}
				else
				{
					low = t;
					best = t;
				}
			}
			if (result < 0.0f)
			{
				result = best;
			}
		}
		else
		{
			// Measures the text at its own full width, so that the ratios below compare its
			// natural size with the rect.
			float w = lettra::renderer->getTextWidth(fontName, text);
			float h2 = lettra::renderer->getTextHeight(fontName, text, w);
			float limit = height * 1.2f;
			// If the text is still much taller than at the rect's width, the width grows by 1% at
			// a time. Five rounds at most keep the loop finite and the growth near 5%.
			for (int widenings = 0; h2 > limit && widenings < 5; ++widenings)
			{
				w *= 1.01f;
				h2 = lettra::renderer->getTextHeight(fontName, text, w);
			}
			// A text without measurable width or height leaves nothing to divide by: keep the lowest scale.
			if (w > 0.0f && h2 > 0.0f)
			{
				// The tighter side decides: text of 200 x 20 in a rect of 100 x 30 gives min(0.5,
				// 1.5) = 0.5.
				result = std::min(rect.w / w, rect.h / h2);
			}
		}
		// The limits apply to the factor before s0 comes in, so minAutoScale is relative to the
		// requested font. A factor of 0.5 with s0 at 0.8 gives a scale of 0.4.
		result = std::clamp(result, this->minAutoScale, 1.0f) * s0;
		this->autoScaledFont = ownName + ":" + floatText(result);
		// The lookups above left the font at the last measured scale.
		lettra::renderer->getFont(fontName);
	}
} // namespace vessaui
