/*
 * Turns laid-out lines into vertex sequences and draws text through a cache of them. drawText
 * looks the text up and, on a miss, analyzes it, takes or makes the lines, and has
 * _createRenderSequences walk them character by character. At each character the format tags due
 * there are applied first, then sequences whose texture or color no longer fits are closed, and
 * then the glyph, its effect and its bars are added. The open sequences, their lists and the
 * current colors are members that each walk resets and fills, so two walks must not overlap.
 */
#include <cctype>
#include <cmath>

#include "dorvik/Log.h"
#include "lettra/Font.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"

namespace lettra
{
	namespace
	{
		constexpr float inverse255 = 0.003921569f;

		// Colour text of a tag: a known name gives its hex, anything else is used as written.
		bool resolveColor(const dstr& text, dstr& resolved, vessa::Color& color)
		{
			// On failure resolved holds the text that was tried, which the callers put in their
			// warning, and color is left alone.
			resolved = text;
			vessa::findSymbolicColor(text.lowered(), resolved);
			if (resolved.size() != 6 && resolved.size() != 8)
			{
				return false;
			}
			for (char c : resolved)
			{
				if (!std::isxdigit((unsigned char)c))
				{
					return false;
				}
			}
			color.set(resolved);
			return true;
		}

		// The number of commas tells whether a tag has a factor part: one for borders and bars,
		// two for shadows.
		int commas(const dstr& text)
		{
			int result = 0;
			for (char c : text)
			{
				result += (c == ',' ? 1 : 0);
			}
			return result;
		}

		// No effect maps to a tag type as well, so a record on the stack can name whichever effect
		// to return to.
		FormatTag::Type effectType(const TextEffect& effect)
		{
			if (effect == TextEffect::Shadow)
			{
				return FormatTag::Type::Shadow;
			}
			if (effect == TextEffect::Border)
			{
				return FormatTag::Type::Border;
			}
			return FormatTag::Type::NoEffect;
		}

		// Decodes one UTF-8 character at index; advances index. Broken bytes read as themselves.
		CharCode decode(const dstr& text, int& index)
		{
			// The lead byte gives the number of bytes that follow. E2 82 AC has two: E2 masked
			// with 0F leaves 2, then 02 and 2C are shifted in, giving 20AC.
			unsigned char c = (unsigned char)text[index];
			int extra = (c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0);
			// A character cut off by the end of the text moves the index by one byte only, so the
			// rest is still read byte by byte.
			if (index + extra >= (int)text.size())
			{
				++index;
				return c;
			}
			CharCode code = (extra == 0 ? c : c & (0x3F >> extra));
			for (int i = 1; i <= extra; ++i)
			{
				code = (code << 6) | ((unsigned char)text[index + i] & 0x3F);
			}
			index += extra + 1;
			return code;
		}

		bool positive(const RenderRectangle& rect)
		{
			return rect.src.w > 0.0f && rect.src.h > 0.0f && rect.dest.w > 0.0f && rect.dest.h > 0.0f;
		}

		void closeSequence(RenderSequence& sequence, darray<RenderSequence>& list)
		{
			// Only the vertices go; texture and color stay, so the same sequence can be filled
			// further. An empty sequence does not reach the list.
			if (sequence.vertices.size() > 0)
			{
				list.add(sequence);
				sequence.vertices.clear();
			}
		}

		void closeLining(RenderLiningSequence& sequence, darray<RenderLiningSequence>& list)
		{
			if (sequence.vertices.size() > 0)
			{
				list.add(sequence);
				sequence.vertices.clear();
			}
		}

		// A colour part and a factor part split at one comma; the colour is applied when valid.
		void applyColorAndFactor(const dstr& data, vessa::Color& color, float& factor, bool warn)
		{
			// "FF0000,2" sets the color and a factor of 2, ",2" only the factor, "FF0000" only the
			// color. A bad color leaves the old one in place, but a factor beside it still counts.
			dstr colorText = data;
			dstr factorText;
			if (commas(data) == 1)
			{
				data.splitOnce(',', colorText, factorText);
				factor = factorText.toFloat();
			}
			dstr resolved;
			vessa::Color value = color;
			if (resolveColor(colorText, resolved, value))
			{
				color = value;
			}
			else if (warn && !(colorText == "" && factorText != ""))
			{
				dlog::warnf(logTag, "Color '%s' does not exist!", resolved.c_str());
			}
		}

		// A colour and an offset factor "color,x,y"; the colour is applied when valid.
		void applyShadow(const dstr& data, vessa::Color& color, mvec2& offsetFactor, bool warn)
		{
			dstr colorText = data;
			dstr offsetText;
			if (commas(data) == 2)
			{
				// Splits at the first comma only, so "000000,1,2" leaves "1,2" for the vector.
				data.splitOnce(',', colorText, offsetText);
				mivra::parseVector2(offsetText, offsetFactor);
			}
			dstr resolved;
			vessa::Color value = color;
			if (resolveColor(colorText, resolved, value))
			{
				color = value;
			}
			else if (warn && !(colorText == "" && offsetText != ""))
			{
				dlog::warnf(logTag, "Color '%s' does not exist!", resolved.c_str());
			}
		}
	} // namespace

	void Renderer::_initializeRenderSequences()
	{
		this->_textSequences.clear();
		this->_shadowSequences.clear();
		this->_borderSequences.clear();
		this->_textLiningSequences.clear();
		this->_shadowLiningSequences.clear();
		this->_borderLiningSequences.clear();
		this->_textSequence = RenderSequence();
		this->_shadowSequence = RenderSequence();
		this->_shadowSequence.color = this->shadowColor;
		this->_borderSequence = RenderSequence();
		this->_borderSequence.color = this->borderColor;
		this->_textStrikeThroughSequence = RenderLiningSequence();
		this->_textUnderlineSequence = RenderLiningSequence();
		this->_shadowStrikeThroughSequence = RenderLiningSequence();
		this->_shadowStrikeThroughSequence.color = this->shadowColor;
		this->_shadowUnderlineSequence = this->_shadowStrikeThroughSequence;
		this->_borderStrikeThroughSequence = RenderLiningSequence();
		this->_borderStrikeThroughSequence.color = this->borderColor;
		this->_borderUnderlineSequence = this->_borderStrikeThroughSequence;
		this->_renderRect = RenderRectangle();
		this->_textColor = vessa::Color(255, 255, 255, 255);
		// Bar colors start equal to the text color because _setTextColor moves a bar color along
		// only while the two are the same.
		this->_strikeThroughColor = this->_textColor;
		this->_underlineColor = this->_textColor;
		this->_shadowColor = this->shadowColor;
		this->_borderColor = this->borderColor;
		this->_effect = TextEffect::None;
		this->_strikeThroughActive = false;
		this->_underlineActive = false;
		this->_strikeThroughThickness = 1.0f;
		this->_underlineThickness = 1.0f;
		this->_strikeThroughThicknessFactor = 1.0f;
		this->_underlineThicknessFactor = 1.0f;
		// Negative means that no color tag has been opened yet; the first valid one sets the base
		// for later ones.
		this->_baseAlpha = -1;
	}

	// Applies, in order, the tags that start at or before the byte position. Applied tags are
	// erased from _tags, so positions have to go up from call to call.
	void Renderer::_processFormatTagsRender(int position)
	{
		while (this->_tags.size() > 0 && this->_tags.front().start <= position)
		{
			FormatTag tag = this->_tags.front();
			this->_tags.erase(this->_tags.begin());
			this->_nextTag = (this->_tags.size() > 0 ? this->_tags.front() : FormatTag());
			this->_applyFormatTagRender(tag);
			this->_checkSequenceSwitch();
		}
		// Needed without any tag too: the texture is looked up for the current character, and
		// glyphs of one font may lie on different textures.
		this->_checkSequenceSwitch();
	}

	void Renderer::_applyFormatTagRender(const FormatTag& tag)
	{
		if (tag.type == FormatTag::Type::Close || tag.type == FormatTag::Type::CloseConsume)
		{
			this->_closeFormatTagRender();
		}
		else
		{
			this->_openFormatTagRender(tag);
		}
	}

	// The popped record holds values from before the tag was opened, so closing means putting
	// those back. With nothing left to pop, a stray closing tag does nothing.
	void Renderer::_closeFormatTagRender()
	{
		if (!this->_popFormatTag())
		{
			return;
		}
		const FormatTag& record = this->_currentTag;
		if (record.type == FormatTag::Type::Font || record.type == FormatTag::Type::Icon)
		{
			if (record.type == FormatTag::Type::Icon)
			{
				this->_iconFont = nullptr;
			}
			this->_restoreFont(record);
		}
		else if (record.type == FormatTag::Type::Color)
		{
			dstr resolved;
			vessa::Color color = this->_textColor;
			if (resolveColor(record.data, resolved, color))
			{
				this->_setTextColor(color);
			}
		}
		else if (record.type == FormatTag::Type::Scale)
		{
			this->_textScale = record.data.toFloat();
		}
		else if (record.type == FormatTag::Type::Shadow)
		{
			this->_effect = TextEffect::Shadow;
			applyShadow(record.data, this->_shadowColor, this->_shadowOffsetFactor, false);
		}
		else if (record.type == FormatTag::Type::Border)
		{
			this->_effect = TextEffect::Border;
			applyColorAndFactor(record.data, this->_borderColor, this->_borderThicknessFactor, false);
		}
		else if (record.type == FormatTag::Type::NoEffect)
		{
			this->_effect = TextEffect::None;
		}
		else if (record.type == FormatTag::Type::StrikeThrough)
		{
			this->_strikeThroughActive = false;
			applyColorAndFactor(record.data, this->_strikeThroughColor, this->_strikeThroughThicknessFactor, false);
		}
		else if (record.type == FormatTag::Type::Underline)
		{
			this->_underlineActive = false;
			applyColorAndFactor(record.data, this->_underlineColor, this->_underlineThicknessFactor, false);
		}
	}

	// Each branch puts a record on the stack, itself or in the method it calls, before the state
	// changes. That keeps opening and closing tags paired, even for types that change nothing
	// here.
	void Renderer::_openFormatTagRender(const FormatTag& tag)
	{
		FormatTag record;
		record.type = tag.type;
		if (tag.type == FormatTag::Type::Font)
		{
			record.data = this->_fontName;
			this->_stack.push_back(record);
			this->_openFontTag(tag);
		}
		else if (tag.type == FormatTag::Type::Icon)
		{
			record.data = this->_fontName;
			record.value = this->_iconName;
			this->_stack.push_back(record);
			this->_openIconTag(tag);
		}
		else if (tag.type == FormatTag::Type::Color)
		{
			this->_openColorTag(tag);
		}
		else if (tag.type == FormatTag::Type::Scale)
		{
			record.data = dstr(this->_textScale);
			this->_stack.push_back(record);
			this->_textScale = tag.data.toFloat();
		}
		else if (tag.type == FormatTag::Type::NoEffect || tag.type == FormatTag::Type::Shadow || tag.type == FormatTag::Type::Border)
		{
			this->_openEffectTag(tag);
		}
		else if (tag.type == FormatTag::Type::StrikeThrough)
		{
			this->_openBarTag(tag, this->_strikeThroughActive, this->_strikeThroughColor, this->_strikeThroughThicknessFactor);
		}
		else if (tag.type == FormatTag::Type::Underline)
		{
			this->_openBarTag(tag, this->_underlineActive, this->_underlineColor, this->_underlineThicknessFactor);
		}
		else
		{
			this->_stack.push_back(record);
		}
	}

	void Renderer::_openColorTag(const FormatTag& tag)
	{
		FormatTag record;
		record.type = tag.type;
		record.data = this->_textColor.hex();
		// Pushed before the color is checked: a tag with a bad color must still have a record for
		// its closing tag to pop.
		this->_stack.push_back(record);
		dstr resolved;
		vessa::Color color = this->_textColor;
		if (!resolveColor(tag.data, resolved, color))
		{
			dlog::warnf(logTag, "Color '%s' does not exist!", resolved.c_str());
			return;
		}
		this->_setTextColor(color);
		// The first color's alpha becomes the base, and later alphas are scaled by it: base 128
		// and a tag alpha of 128 give 64.
		if (this->_baseAlpha < 0)
		{
			this->_baseAlpha = color.a;
		}
		else
		{
			this->_textColor.a = (unsigned char)(color.a * inverse255 * this->_baseAlpha);
		}
	}

	void Renderer::_openEffectTag(const FormatTag& tag)
	{
		// The record keeps the effect before, so closing returns to it.
		FormatTag record = this->_currentTag;
		record.type = effectType(this->_effect);
		if (tag.type == FormatTag::Type::Shadow)
		{
			record.data = this->_shadowColor.hex() + "," + mivra::vector2ToString(this->_shadowOffsetFactor);
		}
		else if (tag.type == FormatTag::Type::Border)
		{
			record.data = this->_borderColor.hex() + "," + dstr(this->_borderThicknessFactor);
		}
		this->_stack.push_back(record);
		if (tag.type == FormatTag::Type::NoEffect)
		{
			this->_effect = TextEffect::None;
		}
		else if (tag.type == FormatTag::Type::Shadow)
		{
			this->_effect = TextEffect::Shadow;
			// Starts from the renderer's own color, not from that of an enclosing shadow tag, so a
			// tag that gives no valid color gets the default.
			this->_shadowColor = this->shadowColor;
			if (tag.data != "")
			{
				applyShadow(tag.data, this->_shadowColor, this->_shadowOffsetFactor, true);
			}
		}
		else
		{
			this->_effect = TextEffect::Border;
			this->_borderColor = this->borderColor;
			if (tag.data != "")
			{
				applyColorAndFactor(tag.data, this->_borderColor, this->_borderThicknessFactor, true);
			}
		}
	}

	// Serves strike-through and underline alike: active, color and thicknessFactor refer to the
	// members of the bar in question and are changed in place. The old color and factor go on the
	// stack first.
	void Renderer::_openBarTag(const FormatTag& tag, bool& active, vessa::Color& color, float& thicknessFactor)
	{
		FormatTag record;
		record.type = tag.type;
		record.data = color.hex() + "," + dstr(thicknessFactor);
		this->_stack.push_back(record);
		active = true;
		if (tag.data != "")
		{
			applyColorAndFactor(tag.data, color, thicknessFactor, true);
		}
	}

	void Renderer::_setTextColor(const vessa::Color& color)
	{
		// The comparisons must come before _textColor is overwritten. A bar that has the text's
		// color follows it, one with another color stays. With white text, a white strike-through
		// and a red underline, a change to blue turns the strike-through blue and leaves the
		// underline red.
		if (this->_strikeThroughColor == this->_textColor)
		{
			this->_strikeThroughColor = color;
		}
		if (this->_underlineColor == this->_textColor)
		{
			this->_underlineColor = color;
		}
		this->_textColor = color;
	}

	// A sequence is drawn with one texture and one color, so a change of either closes it and
	// starts the next. An active icon takes precedence over the font, and for a font _code must
	// already be the character about to be added.
	void Renderer::_checkSequenceSwitch()
	{
		if (this->_iconFont != nullptr)
		{
			this->_texture = this->_iconFont->getTexture(this->_iconName);
		}
		else if (this->_font != nullptr)
		{
			this->_texture = this->_font->getTexture(this->_code);
		}
		else
		{
			return;
		}
		auto switchSequence = [this](RenderSequence& sequence, darray<RenderSequence>& list, const vessa::Color& color)
		{
			if (sequence.texture != this->_texture || sequence.color != color)
			{
				closeSequence(sequence, list);
				sequence.texture = this->_texture;
				sequence.color = color;
				sequence.multiplyAlpha = false;
			}
		};
		switchSequence(this->_textSequence, this->_textSequences, this->_textColor);
		switchSequence(this->_shadowSequence, this->_shadowSequences, this->_shadowColor);
		// A native border glyph leaves its border texture in the sequence, so where that differs
		// from the glyph's texture the next check closes the sequence.
		switchSequence(this->_borderSequence, this->_borderSequences, this->_borderColor);
		auto switchLining = [](RenderLiningSequence& sequence, darray<RenderLiningSequence>& list, const vessa::Color& color)
		{
			if (sequence.color != color)
			{
				closeLining(sequence, list);
				sequence.color = color;
			}
		};
		switchLining(this->_textStrikeThroughSequence, this->_textLiningSequences, this->_strikeThroughColor);
		switchLining(this->_textUnderlineSequence, this->_textLiningSequences, this->_underlineColor);
		// The shadows of strike-through and underline share one color, so testing one is enough as
		// long as both are changed together.
		if (this->_shadowStrikeThroughSequence.color != this->_shadowColor)
		{
			closeLining(this->_shadowStrikeThroughSequence, this->_shadowLiningSequences);
			closeLining(this->_shadowUnderlineSequence, this->_shadowLiningSequences);
			this->_shadowStrikeThroughSequence.color = this->_shadowColor;
			this->_shadowUnderlineSequence.color = this->_shadowColor;
		}
		if (this->_borderStrikeThroughSequence.color != this->_borderColor)
		{
			closeLining(this->_borderStrikeThroughSequence, this->_borderLiningSequences);
			closeLining(this->_borderUnderlineSequence, this->_borderLiningSequences);
			this->_borderStrikeThroughSequence.color = this->_borderColor;
			this->_borderUnderlineSequence.color = this->_borderColor;
		}
	}

	// Closes the bar runs whose tag is no longer active; final closes the others too, at the end
	// of the text. Empty runs are left as they are, so it can be called for each character.
	void Renderer::_flushLiningSequences(bool final)
	{
		if (!this->_strikeThroughActive || final)
		{
			closeLining(this->_textStrikeThroughSequence, this->_textLiningSequences);
			closeLining(this->_shadowStrikeThroughSequence, this->_shadowLiningSequences);
			closeLining(this->_borderStrikeThroughSequence, this->_borderLiningSequences);
		}
		if (!this->_underlineActive || final)
		{
			closeLining(this->_textUnderlineSequence, this->_textLiningSequences);
			closeLining(this->_shadowUnderlineSequence, this->_shadowLiningSequences);
			closeLining(this->_borderUnderlineSequence, this->_borderLiningSequences);
		}
	}

	// Adds the shadow or border for the glyph held in _renderRect. _scale, _shadowOffset and the
	// border thicknesses must already be set for that glyph.
	void Renderer::_addEffect(const mrect& glyphDest, const RectDefinition* definition, float bearingY, const dstr& icon, const mrect& area)
	{
		if (this->_effect == TextEffect::Shadow)
		{
			// With globalOffsets the shadow offset is the same at any text size; otherwise it
			// scales, so 4 becomes 2 at scale 0.5.
			float f = (this->globalOffsets ? 1.0f : this->_scale);
			RenderRectangle rect = this->_renderRect;
			rect.dest.x += this->_shadowOffset.x * f;
			rect.dest.y += this->_shadowOffset.y * f;
			this->_shadowSequence.addRenderRectangle(rect);
			return;
		}
		if (this->_effect != TextEffect::Border)
		{
			return;
		}
		Font* font = (icon != "" ? (Font*)this->_iconFont : this->_font);
		bool native = (font->getBorderMode() != Font::BorderMode::Software &&
		               (icon != "" ? font->hasBorderIcon(icon, this->_borderFontThickness)
		                           : font->hasBorderCharacter(this->_code, this->_borderFontThickness)));
		if (!native)
		{
			float t = this->_borderThickness;
			// Keeps the diagonal copies at distance t as well: for t = 2 each axis moves by about
			// 1.41.
			float tk = t * std::sqrt(0.5f);
			const mvec2 offsets[] = {mvec2(-tk, -tk), mvec2(tk, -tk),  mvec2(-tk, tk), mvec2(tk, tk),
			                         mvec2(0.0f, -t), mvec2(-t, 0.0f), mvec2(t, 0.0f), mvec2(0.0f, t)};
			for (const mvec2& offset : offsets)
			{
				RenderRectangle rect = this->_renderRect;
				rect.dest.x += offset.x;
				rect.dest.y += offset.y;
				this->_borderSequence.addRenderRectangle(rect);
			}
			this->_borderSequence.multiplyAlpha = true;
			return;
		}
		BorderCharacterDefinition* border = (icon != "" ? font->getBorderIconDefinition(icon, this->_borderFontThickness)
		                                                : font->getBorderCharacterDefinition(this->_code, this->_borderFontThickness));
		// The border glyph is centered on the plain one: 24 against 20 wide at scale 1 gives ox =
		// 2, so it starts 2 further left.
		float ox = (border->rect.w - definition->rect.w) * 0.5f * this->_scale;
		float oy = (border->rect.h - definition->rect.h) * 0.5f * this->_scale;
		mrect dest(glyphDest.x - ox, glyphDest.y - oy, border->rect.w * this->_scale, border->rect.h * this->_scale);
		// The clip area grows by the same margin, so a glyph that lies just inside the area keeps
		// its whole border.
		mrect grown(area.x - ox, area.y - oy, area.w + ox * 2.0f, area.h + oy * 2.0f);
		RenderRectangle rect = (icon != "" ? font->makeBorderRenderRectangle(grown, dest, icon, this->_borderFontThickness)
		                                   : font->makeBorderRenderRectangle(grown, dest, this->_code, this->_borderFontThickness));
		// The glyph gets the same bearing correction after clipping; without it here, border and
		// glyph would come apart vertically.
		rect.dest.y -= bearingY * this->_scale;
		this->_borderSequence.addRenderRectangle(rect);
		this->_borderSequence.texture = (icon != "" ? font->getBorderTexture(icon, this->_borderFontThickness)
		                                            : font->getBorderTexture(this->_code, this->_borderFontThickness));
		this->_borderSequence.multiplyAlpha = false;
	}

	// Adds bars over the advance of one character, so a long line is made up of one rectangle per
	// character. The vertical position comes from _word, which must be the word being drawn.
	void Renderer::_addBars(float x, float width, bool clip, const mrect& area)
	{
		auto add = [&](mrect bar, RenderLiningSequence& text, RenderLiningSequence& shadow, RenderLiningSequence& border)
		{
			if (clip)
			{
				// Clipping comes first because the shadow and border bars are derived from what is
				// left of this one.
				bar.clip(area);
				if (bar.w <= 0.0f || bar.h <= 0.0f)
				{
					return;
				}
			}
			text.addRectangle(bar);
			if (this->_effect == TextEffect::Shadow)
			{
				float f = (this->globalOffsets ? 1.0f : this->_scale);
				shadow.addRectangle(mrect(bar.x + this->_shadowOffset.x * f, bar.y + this->_shadowOffset.y * f, bar.w, bar.h));
			}
			else if (this->_effect == TextEffect::Border)
			{
				float t = this->_borderThickness;
				border.addRectangle(mrect(bar.x - t, bar.y - t, bar.w + t * 2.0f, bar.h + t * 2.0f));
			}
		};
		float y = this->_word.rect.y;
		if (this->_strikeThroughActive)
		{
			// Centered in the text height: height 20 and thickness 2 put the bar from 9 to 11
			// before the offset is added.
			add(mrect(x, y + (this->_height - this->_strikeThroughThickness) * 0.5f + this->_strikeThroughOffset, width,
			          this->_strikeThroughThickness),
			    this->_textStrikeThroughSequence, this->_shadowStrikeThroughSequence, this->_borderStrikeThroughSequence);
		}
		if (this->_underlineActive)
		{
			add(mrect(x, y + this->_height + this->_underlineOffset, width, this->_underlineThickness), this->_textUnderlineSequence,
			    this->_shadowUnderlineSequence, this->_borderUnderlineSequence);
		}
	}

	// Works through lines, words and characters in text order, because tags are used up as
	// positions go up. The setup calls must come before the walk: they load the tags, empty the
	// sequences and put the lines into _lines.
	RenderText Renderer::_createRenderSequences(const mrect& rect, const dstr& text, const darray<RenderLine>& lines,
	                                            const darray<FormatTag>& tags)
	{
		this->_prepareCharacters(tags.size() > 0 ? tags[0].data : dstr(), text);
		this->_initializeFormatTags(tags);
		this->_initializeRenderSequences();
		this->_initializeLineProcessing(lines);
		this->_code = 0;
		// Run again for each glyph, as a tag just applied can change the factors used here.
		auto glyphValues = [this]()
		{
			this->_shadowOffset.set(this->shadowOffset.x * this->_shadowOffsetFactor.x, this->shadowOffset.y * this->_shadowOffsetFactor.y);
			this->_borderThickness = this->borderThickness * this->_borderThicknessFactor;
			this->_strikeThroughThickness = this->strikeThroughThickness * this->_strikeThroughThicknessFactor;
			this->_underlineThickness = this->underlineThickness * this->_underlineThicknessFactor;
		};
		for (const RenderLine& line : this->_lines)
		{
			for (const RenderWord& word : line.words)
			{
				this->_word = word;
				float top = word.rect.y + (this->_lineHeight - this->_height) * 0.5f + (1.0f - this->_textScale) * this->_lineHeight * 0.5f;
				if (word.icon)
				{
					this->_processFormatTagsRender(word.start);
					// Checked only after the tags were applied, since the icon tag at this
					// position is what selects the icon font and name.
					if (this->_iconFont == nullptr || !this->_icons.hasKey(this->_iconName) || word.charXs.size() == 0)
					{
						continue;
					}
					SymbolDefinition* icon = this->_icons[this->_iconName];
					this->_scale = this->_iconFontScale * this->_textScale;
					glyphValues();
					this->_borderFontThickness = this->_borderThickness;
					top = word.rect.y + (this->_lineHeight - this->_height) * 0.5f + (1.0f - this->_textScale) * this->_lineHeight * 0.5f;
					mrect dest(word.rect.x + word.charXs[0],
					           top + this->_iconFontOffset.y * this->_scale + (this->_height - icon->rect.h * this->_scale) * 0.5f,
					           icon->rect.w * this->_scale, icon->rect.h * this->_scale);
					this->_renderRect = this->_iconFont->makeRenderRectangle(rect, dest, this->_iconName);
					if (positive(this->_renderRect))
					{
						this->_textSequence.addRenderRectangle(this->_renderRect);
						this->_addEffect(dest, icon, 0.0f, this->_iconName, rect);
						this->_flushLiningSequences(false);
						// An icon's bars are not cut to the rectangle.
						this->_addBars(dest.x, word.charAdvances[0], false, rect);
					}
					continue;
				}
				// index counts characters and b counts bytes: after a two-byte character, the next
				// one has index 1 but byte 2. charXs goes by index, tags go by byte.
				int index = 0;
				for (int b = 0; b < (int)word.text.size(); ++index)
				{
					int byte = b;
					this->_code = decode(word.text, b);
					this->_processFormatTagsRender(word.start + byte);
					// Also for characters that draw nothing: a bar run must end where its tag closes,
					// even when a plain space follows.
					this->_flushLiningSequences(false);
					if (!this->_characters.hasKey(this->_code) || index >= word.charXs.size())
					{
						continue;
					}
					CharacterDefinition* character = this->_characters[this->_code];
					this->_scale = this->_fontScale * this->_textScale;
					glyphValues();
					// The font is asked for a thickness with its base scale taken out: 3 at a base
					// scale of 0.5 becomes 6.
					this->_borderFontThickness = this->_borderThickness / this->_fontBaseScale;
					// Worked out after this character's tags, which can change the scale. With
					// line height 24, height 20 and text scale 0.5 it is 2 + 6 = 8 below the
					// word's top.
					top = word.rect.y + (this->_lineHeight - this->_height) * 0.5f + (1.0f - this->_textScale) * this->_lineHeight * 0.5f;
					mrect dest(word.rect.x + word.charXs[index], top + character->offsetY * this->_scale, character->rect.w * this->_scale,
					           character->rect.h * this->_scale);
					bool whitespace = (this->_code == 0x20 || this->_code == 0x200B);
					// Spaces draw no glyph, but they must go on while a bar is active, as the bar
					// has to cover them too.
					if (this->_font == nullptr || (whitespace && !this->_strikeThroughActive && !this->_underlineActive))
					{
						continue;
					}
					// Clipped at the position before the bearing correction, drawn after it.
					this->_renderRect = this->_font->makeRenderRectangle(rect, dest, this->_code);
					// A glyph that is clipped away entirely gets no bars either.
					if (!positive(this->_renderRect))
					{
						continue;
					}
					if (!whitespace)
					{
						this->_renderRect.dest.y -= character->bearing.y * this->_scale;
						this->_textSequence.addRenderRectangle(this->_renderRect);
						this->_addEffect(dest, character, character->bearing.y, dstr(), rect);
					}
					this->_flushLiningSequences(false);
					this->_addBars(dest.x, word.charAdvances[index], true, rect);
				}
			}
		}
		// The last runs are still open here; they must be closed before the lists are optimized,
		// or the end of the text would be missing.
		closeSequence(this->_textSequence, this->_textSequences);
		closeSequence(this->_shadowSequence, this->_shadowSequences);
		closeSequence(this->_borderSequence, this->_borderSequences);
		this->_flushLiningSequences(true);
		this->_lines.clear();
		RenderText result;
		result.textSequences = this->_optimizeSequences(this->_textSequences);
		result.shadowSequences = this->_optimizeSequences(this->_shadowSequences);
		result.borderSequences = this->_optimizeSequences(this->_borderSequences);
		result.textLiningSequences = this->_optimizeLiningSequences(this->_textLiningSequences);
		result.shadowLiningSequences = this->_optimizeLiningSequences(this->_shadowLiningSequences);
		result.borderLiningSequences = this->_optimizeLiningSequences(this->_borderLiningSequences);
		return result;
	}

	void Renderer::drawText(const dstr& fontName, const mrect& rect, const dstr& text, const vessa::Color& color, const mvec2& offset,
	                        const Horizontal& horizontal, const Vertical& vertical)
	{
		// Alpha is left out of the key and applied when drawing, so a fade draws from one cached
		// entry.
		vessa::Color key(color.r, color.g, color.b, 255);
		this->_cacheKeyText.set(text, fontName, rect, horizontal, vertical, key, offset);
		if (!this->cacheText.get(this->_cacheKeyText) || !this->_checkTextures(this->_cacheKeyText.value))
		{
			// The texture check may have cleared the caches and the key with them.
			this->_cacheKeyText.set(text, fontName, rect, horizontal, vertical, key, offset);
			dstr plain = text;
			darray<FormatTag> tags;
			// Needed even when the lines are cached, since the walk over the lines applies the
			// tags.
			this->_analyzeText(fontName, color, plain, tags);
			this->_cacheKeyLines.set(text, fontName, rect, horizontal, vertical, key, offset);
			darray<RenderLine> lines;
			// The key is built as in createRenderLines, so text already laid out there with the
			// same arguments is not laid out again.
			if (this->cacheLines.get(this->_cacheKeyLines))
			{
				lines = this->_cacheKeyLines.value;
			}
			else
			{
				lines = this->_createLines(rect, plain, tags, offset, horizontal, vertical);
			}
			this->_cacheKeyText.value = this->_createRenderSequences(rect, text, lines, tags);
			this->cacheText.add(this->_cacheKeyText);
			this->cacheText.update();
		}
		this->_drawRenderText(this->_cacheKeyText.value, color);
	}
} // namespace lettra
