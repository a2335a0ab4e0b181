/*
 * Adds a tint, a blend mode and a color mode with its factor to the textured drawing of
 * MinimalImage. Both draw methods merge the tint with the caller's color, stop when the result
 * would be invisible, and otherwise pass it on with the modes to the base class. The same settings
 * are available as text properties, where word tables translate the modes. Property names without
 * a row here fall through to MinimalImage.
 */
#include "vessaui/Image.h"

#include "../PropertyTable.h"
#include "dorvik/Log.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using Type = PropertyDescription::Type;

	namespace
	{
		// Holds the address of a mode instead of a copy, so the table does not depend on the mode
		// object being constructed before it.
		struct BlendWord
		{
			const char* word;
			const vessa::BlendMode* mode;
		};

		struct ColorWord
		{
			const char* word;
			const vessa::ColorMode* mode;
		};

		// Order matters: setModeText() maps "default" to the first entry, so "blend_mode=default"
		// selects alpha.
		const BlendWord blendWords[] = {
		    {"alpha", &vessa::BlendMode::Alpha},
		    {"add", &vessa::BlendMode::Add},
		    {"subtract", &vessa::BlendMode::Subtract},
		    {"overwrite", &vessa::BlendMode::Overwrite},
		};

		// The first entry is again the meaning of "default", here multiply.
		const ColorWord colorWords[] = {
		    {"multiply", &vessa::ColorMode::Multiply},
		    {"alpha_map", &vessa::ColorMode::AlphaMap},
		    {"lerp", &vessa::ColorMode::Lerp},
		};

		// The word of a mode, or "" for a mode outside the table.
		template <class Word, class Mode, size_t N> dstr modeText(const Word (&words)[N], const Mode& mode)
		{
			for (const Word& entry : words)
			{
				if (*entry.mode == mode)
				{
					return entry.word;
				}
			}
			return "";
		}

		// "default" is the first word, after a deprecation warning; an unknown word changes nothing.
		template <class Word, class Mode, size_t N>
		bool setModeText(Image* self, const Word (&words)[N], const char* property, const dstr& value, Mode& mode)
		{
			if (value == "default")
			{
				dlog::warnf(logTag, "'%s=default' is deprecated. Use '%s=%s' instead.", property, property, words[0].word);
				mode = *words[0].mode;
				return true;
			}
			for (const Word& entry : words)
			{
				if (value == entry.word)
				{
					mode = *entry.mode;
					return true;
				}
			}
			dlog::warnf(logTag, "Value '%s' does not exist for property '%s' in '%s'!", value.c_str(), property, self->getName().c_str());
			return false;
		}

		// Every row has both a getter and a setter, and getProperty() and setProperty() call them
		// without a null check. A read-only row would need that check added first.
		const detail::PropertyTable<Image>& properties()
		{
			static const detail::PropertyTable<Image> table = {
			    {"color", [](Image* self) { return self->getColor().hex(); },
			     [](Image* self, const dstr& value)
			     {
				     self->setColor(vessa::Color(value));
				     return true;
			     }},
			    {"blend_mode", [](Image* self) { return modeText(blendWords, self->getBlendMode()); },
			     [](Image* self, const dstr& value)
			     {
				     // The current mode merely initializes the variable; it is written back when a
				     // word matched. After an unknown word the image keeps its mode and the
				     // warning has been logged.
				     vessa::BlendMode mode = self->getBlendMode();
				     if (setModeText(self, blendWords, "blend_mode", value, mode))
				     {
					     self->setBlendMode(mode);
				     }
				     return true;
			     }},
			    {"color_mode", [](Image* self) { return modeText(colorWords, self->getColorMode()); },
			     [](Image* self, const dstr& value)
			     {
				     vessa::ColorMode mode = self->getColorMode();
				     if (setModeText(self, colorWords, "color_mode", value, mode))
				     {
					     self->setColorMode(mode);
				     }
				     return true;
			     }},
			    {"color_mode_factor", [](Image* self) { return dstr(self->getColorModeFactor()); },
			     [](Image* self, const dstr& value)
			     {
				     self->setColorModeFactor((float)value);
				     return true;
			     }},
			};
			return table;
		}
	} // namespace

	Image::Image(Texture* texture, const dstr& name, const mrect& source) : MinimalImage(texture, name, source) {}

	// Has the same signature as MinimalImage::createInstance(), but builds the tinted class. The
	// object comes from new, so whoever receives it has to take care of its lifetime.
	BaseImage* Image::createInstance(Texture* texture, const dstr& name, const mrect& source)
	{
		return new Image(texture, name, source);
	}

	darray<PropertyDescription> Image::getPropertyDescriptions() const
	{
		// Own properties come first, followed by the inherited ones; the joined list is built
		// once, on the first call.
		static const darray<PropertyDescription> all =
		    darray<PropertyDescription>{
		        PropertyDescription("color", Type::Color),
		        PropertyDescription("blend_mode", Type::Enum),
		        PropertyDescription("color_mode", Type::Enum),
		        PropertyDescription("color_mode_factor", Type::Float),
		    } +
		    MinimalImage::getPropertyDescriptions();
		return all;
	}

	dstr Image::getProperty(const dstr& name)
	{
		const detail::PropertyRow<Image>* row = properties().find(name);
		return (row != nullptr ? row->get(this) : MinimalImage::getProperty(name));
	}

	bool Image::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<Image>* row = properties().find(name);
		return (row != nullptr ? row->set(this, value) : MinimalImage::setProperty(name, value));
	}

	// Returns false when nothing would be visible. If either alpha is zero, result is left
	// untouched, so callers must not use it after false.
	bool Image::_makeDrawColor(const vessa::Color& color, vessa::Color& result) const
	{
		if (color.a == 0 || this->color.a == 0)
		{
			return false;
		}
		result = color;
		// White would not change the color, so the multiplication is skipped.
		if (this->color != vessa::Color::White)
		{
			result *= this->color;
		}
		// Checked again after multiplying, because two very low alphas can give a product of zero.
		return (result.a > 0);
	}

	// Add and subtract combine with what is already on the target, so even a solid texture does
	// not hide the background in those modes. A tint with alpha below 255 lets it through as well.
	bool Image::isOpaque() const
	{
		return (this->color.a == 255 && (this->blendMode == vessa::BlendMode::Alpha || this->blendMode == vessa::BlendMode::Overwrite) &&
		        MinimalImage::isOpaque());
	}

	void Image::draw(const mrect& rect, const vessa::Color& color)
	{
		vessa::Color drawColor;
		if (this->_makeDrawColor(color, drawColor))
		{
			// Passes the merged color, not the parameter, or the tint would be lost.
			this->_drawRect(rect, drawColor, this->blendMode, this->colorMode, this->colorModeFactor);
		}
	}

	void Image::draw(const darray<vessa::TexturedVertex>& vertices, const vessa::Color& color)
	{
		vessa::Color drawColor;
		if (this->_makeDrawColor(color, drawColor))
		{
			// Takes the same color and mode path as the rectangle version, so both forms of
			// drawing look alike.
			this->_drawVertices(vertices, drawColor, this->blendMode, this->colorMode, this->colorModeFactor);
		}
	}
} // namespace vessaui
