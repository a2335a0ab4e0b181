/*
 * Keeps the state that the image classes share (name, tag, clip rectangle, dataset link) and
 * exposes it as named text properties. A property access looks its name up in a static table whose
 * rows call the ordinary getters and setters, so text access obeys the same rules as direct calls.
 * Changing the clip rectangle clears a validity flag, and MinimalImage recomputes its texture
 * coordinates at a later draw. Apart from that, a static walk resolves a list of images, nested
 * composites included, to the distinct textures behind them.
 */
#include "vessaui/BaseImage.h"

#include <cstring>
#include <string>
#include <utility>

#include "../PropertyTable.h"
#include "dorvik/Log.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/Image.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::textVector;
	using Type = PropertyDescription::Type;

	namespace
	{
		// Edits a copy and writes it back through setClipRect(), so the comparison and the
		// invalidation there still run. Changing clipRect in place would leave stale texture
		// coordinates in use.
		template <class F> bool changeClip(BaseImage* self, F change)
		{
			mrect clip = self->getClipRect();
			change(clip);
			self->setClipRect(clip);
			return true;
		}

		// Each row holds a name, a getter and a setter. A null setter makes the property
		// read-only, and setProperty() then returns false for it.
		const detail::PropertyTable<BaseImage>& properties()
		{
			static const detail::PropertyTable<BaseImage> table = {
			    {"name", [](BaseImage* self) { return self->getName(); },
			     [](BaseImage* self, const dstr& value)
			     {
				     self->setName(value);
				     return true;
			     }},
			    {"full_name", [](BaseImage* self) { return self->getFullName(); }, nullptr},
			    {"tag", [](BaseImage* self) { return self->getTag(); },
			     [](BaseImage* self, const dstr& value)
			     {
				     self->setTag(value);
				     return true;
			     }},
			    {"dataset", [](BaseImage* self) { return (self->getDataset() != nullptr ? self->getDataset()->getName() : dstr()); },
			     nullptr},
			    {"size", [](BaseImage* self) { return mivra::vector2ToString(self->getSrcSize()); },
			     [](BaseImage* self, const dstr& value)
			     {
				     self->setSrcSize(textVector(value));
				     return true;
			     }},
			    {"w", [](BaseImage* self) { return dstr(self->getSrcWidth()); },
			     [](BaseImage* self, const dstr& value)
			     {
				     self->setSrcWidth((float)value);
				     return true;
			     }},
			    {"h", [](BaseImage* self) { return dstr(self->getSrcHeight()); },
			     [](BaseImage* self, const dstr& value)
			     {
				     self->setSrcHeight((float)value);
				     return true;
			     }},
			    {"clip_rect", [](BaseImage* self) { return mivra::rectangleToString(self->getClipRect()); },
			     [](BaseImage* self, const dstr& value)
			     {
				     self->setClipRect(vessa::stringToRectangle(value));
				     return true;
			     }},
			    {"clip_position", [](BaseImage* self) { return mivra::vector2ToString(self->getClipRect().getPosition()); },
			     [](BaseImage* self, const dstr& value) { return changeClip(self, [&](mrect& c) { c.setPosition(textVector(value)); }); }},
			    {"clip_size", [](BaseImage* self) { return mivra::vector2ToString(self->getClipRect().getSize()); },
			     [](BaseImage* self, const dstr& value) { return changeClip(self, [&](mrect& c) { c.setSize(textVector(value)); }); }},
			    {"clip_x", [](BaseImage* self) { return dstr(self->getClipRect().x); },
			     [](BaseImage* self, const dstr& value) { return changeClip(self, [&](mrect& c) { c.x = (float)value; }); }},
			    {"clip_y", [](BaseImage* self) { return dstr(self->getClipRect().y); },
			     [](BaseImage* self, const dstr& value) { return changeClip(self, [&](mrect& c) { c.y = (float)value; }); }},
			    {"clip_w", [](BaseImage* self) { return dstr(self->getClipRect().w); },
			     [](BaseImage* self, const dstr& value) { return changeClip(self, [&](mrect& c) { c.w = (float)value; }); }},
			    {"clip_h", [](BaseImage* self) { return dstr(self->getClipRect().h); },
			     [](BaseImage* self, const dstr& value) { return changeClip(self, [&](mrect& c) { c.h = (float)value; }); }},
			};
			return table;
		}
	} // namespace

	BaseImage::BaseImage(const dstr& name) : name(name) {}

	// The dataset link and clipRectValid are not copied and take the defaults of the class, so a
	// copy does not inherit the registration of its original.
	BaseImage::BaseImage(const BaseImage& other) : Cloneable(other), name(other.name), tag(other.tag), clipRect(other.clipRect) {}

	BaseImage::~BaseImage()
	{
		// The derived destructors have already run here, so a receiver may treat the pointer as a
		// BaseImage but no longer as an Image or a CompositeImage.
		_notifyDestroyed(this);
	}

	darray<PropertyDescription> BaseImage::getPropertyDescriptions() const
	{
		// Kept in step with the rows of properties() by hand: a name listed here without a row
		// would read as empty text and refuse writes.
		static const darray<PropertyDescription> all = {
		    PropertyDescription("name", Type::String),
		    PropertyDescription("full_name", Type::String),
		    PropertyDescription("tag", Type::String),
		    PropertyDescription("dataset", Type::String),
		    PropertyDescription("size", Type::Mvec2),
		    PropertyDescription("w", Type::Float),
		    PropertyDescription("h", Type::Float),
		    PropertyDescription("clip_rect", Type::Mrect),
		    PropertyDescription("clip_position", Type::Mvec2),
		    PropertyDescription("clip_size", Type::Mvec2),
		    PropertyDescription("clip_x", Type::Float),
		    PropertyDescription("clip_y", Type::Float),
		    PropertyDescription("clip_w", Type::Float),
		    PropertyDescription("clip_h", Type::Float),
		};
		return all;
	}

	// Last stop of the lookup that starts in the derived classes. An unknown name gives empty
	// text, the same as a property whose value is empty.
	dstr BaseImage::getProperty(const dstr& name)
	{
		const detail::PropertyRow<BaseImage>* row = properties().find(name);
		return (row != nullptr && row->get != nullptr ? row->get(this) : dstr());
	}

	bool BaseImage::setProperty(const dstr& name, const dstr& value)
	{
		// True means that a row with a setter was found and called; it says nothing about whether
		// the value was accepted.
		const detail::PropertyRow<BaseImage>* row = properties().find(name);
		return (row != nullptr && row->set != nullptr ? row->set(this, value) : false);
	}

	// Has to be called before the image joins a dataset. Afterwards the old name stays, and the
	// log entry is the only sign of it.
	void BaseImage::setName(const dstr& value)
	{
		if (this->dataset != nullptr)
		{
			dlog::errorf(logTag, "Cannot set name of image '%s', it is already registered in a dataset!", this->name.c_str());
			return;
		}
		this->name = value;
	}

	dstr BaseImage::getFullName() const
	{
		if (this->dataset == nullptr)
		{
			return this->name;
		}
		// Made for every image a widget is given: one allocation, the parts copied into place; the dataset's name
		// is read where it is kept.
		const dstr& datasetName = this->dataset->name;
		// The string starts as all dots and the two copies leave just the separator uncovered.
		// Dataset "ui" and image "button" give 2 + 1 + 6 = 9 characters, with the name copied in
		// at index 3: "ui.button".
		std::string result(datasetName.size() + 1 + this->name.size(), '.');
		std::memcpy(result.data(), datasetName.data(), datasetName.size());
		std::memcpy(result.data() + datasetName.size() + 1, this->name.data(), this->name.size());
		return dstr(std::move(result));
	}

	// An equal value keeps the cached coordinates valid, so setting the same clip before every
	// draw costs no recalculation.
	void BaseImage::setClipRect(const mrect& value)
	{
		if (this->clipRect != value)
		{
			this->clipRect = value;
			this->clipRectValid = false;
		}
	}

	// Sorts the input into plain images and composites, then walks the composites breadth first
	// and collects the images they refer to. Anything that is neither an Image nor a
	// CompositeImage is skipped. Textures of images passed in directly come first in the result.
	darray<Texture*> BaseImage::findTextures(const darray<BaseImage*>& images)
	{
		// Works on a copy, because the filtering below must not alter the caller's list.
		darray<BaseImage*> input = images;
		input.removeAll((BaseImage*)nullptr);
		input.removeDuplicates();
		darray<Image*> found;
		darray<CompositeImage*> work;
		for (BaseImage* image : input)
		{
			if (Image* plain = dynamic_cast<Image*>(image))
			{
				found.add(plain);
			}
			else if (CompositeImage* composite = dynamic_cast<CompositeImage*>(image))
			{
				work.add(composite);
			}
		}
		// A composite already walked is not queued again, so parts that refer back end the walk.
		darray<CompositeImage*> expanded;
		darray<BaseImage*> referenced;
		while (work.size() > 0)
		{
			CompositeImage* composite = work.removeFirst();
			expanded.add(composite);
			for (const CompositeImage::ImageRef& ref : composite->getImageRefs())
			{
				if (CompositeImage* inner = dynamic_cast<CompositeImage*>(ref.image))
				{
					// With A containing B and B containing A, A is expanded and queues B; B then
					// finds A in expanded and adds nothing, which empties the queue.
					if (!expanded.has(inner) && !work.has(inner))
					{
						work.add(inner);
					}
				}
				else if (ref.image != nullptr)
				{
					referenced.add(ref.image);
				}
			}
		}
		// Several composites can refer to the same image, so duplicates go before the casts.
		referenced.removeDuplicates();
		for (BaseImage* image : referenced)
		{
			if (Image* plain = dynamic_cast<Image*>(image))
			{
				found.add(plain);
			}
		}
		found.removeDuplicates();
		darray<Texture*> result;
		for (Image* image : found)
		{
			Texture* texture = image->getTexture();
			// Different images can be cut from one texture, so the textures need a duplicate check
			// of their own.
			if (texture != nullptr && !result.has(texture))
			{
				result.add(texture);
			}
		}
		return result;
	}
} // namespace vessaui
