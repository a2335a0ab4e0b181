/*
 * Shows a folder of logo textures one after another, each for logo_duration seconds with a fade at
 * both ends. createDataset() lets the base build the dataset, then _loadLogos() turns the files
 * into images whose name endings record their format, and _createImageBoxes() adds four boxes to
 * the root. Each frame _updateMenus() derives the logo and its alpha from `time` alone and hands
 * the logo to the box its name selects. _skipLogo() can therefore skip just by moving `time`
 * forward.
 */
#include "vantor/scene/Logos.h"

#include <cmath>
#include <memory>

#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/Key.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Object.h"
#include "vessaui/Texture.h"

namespace vantor::scene
{
	namespace
	{
		const char* const boxNames[4] = {"image_stretch", "image_zoom", "image_16_9", "image_9_16"};
		// The values index boxNames, imageBoxes and the rectangles in _createImageBoxes(), so all
		// of them must keep this order.
		enum Box
		{
			Stretch = 0,
			Zoom = 1,
			Wide = 2,
			Tall = 3,
		};

		// The share of a texture side that one half of a split logo covers.
		int part(int size)
		{
			// A side of 1024 gives 910, so two halves make 1820, which is 16:9 against the other
			// side of 1024.
			return dorvik::roundInt((float)size * 0.8888889f);
		}

		dstr withoutSuffix(const dstr& name, int count)
		{
			return name.subString(0, (int)name.size() - count);
		}
	} // namespace

	Logos::Logos(const dstr& name, const dstr& playlistName) : Base(name, playlistName) {}

	vessaui::Object* Logos::createDataset()
	{
		Base::createDataset();
		_loadLogos();
		_createImageBoxes();
		return root;
	}

	void Logos::_loadLogos()
	{
		if (dataset == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		dstr folder = _getLogosPath();
		darray<dstr> extensions = vessa::getTextureExtensions();
		darray<dstr> names;
		for (const dstr& file : dorvik::ResourceDir::files(folder))
		{
			for (const dstr& extension : extensions)
			{
				// An empty extension would match every file, so it is passed over. The first match
				// adds the name and ends the search.
				if (extension != "" && file.endsWith(extension))
				{
					names.add(withoutSuffix(file, (int)extension.size()));
					break;
				}
			}
		}
		// One picture in two formats would register its images twice.
		names.removeDuplicates();
		// The pairing below needs "_l" before "_r" and "_b" before "_t", which ascending name
		// order gives. It is also the order in which the logos are shown.
		names = names.sorted();
		vessaui::Image* left = nullptr;
		vessaui::Image* bottom = nullptr;
		for (const dstr& name : names)
		{
			dstr resolved = vessa::renderSystem->findTextureResource(dorvik::Dir::joinPath(folder, name));
			if (resolved == "")
			{
				continue;
			}
			vessa::Texture* texture = vessa::renderSystem->createTextureFromResource(
			    resolved, vessa::Image::Format::Invalid, vessa::Texture::Type::Immutable, vessa::Texture::LoadMode::Async);
			if (texture == nullptr)
			{
				continue;
			}
			// The size now, the pixels in the background.
			texture->loadMetaData();
			auto* uiTexture = new vessaui::Texture(resolved, resolved, texture, false);
			dataset->registerTexture(uiTexture);
			int w = uiTexture->getWidth();
			int h = uiTexture->getHeight();
			vessaui::BaseImage* logo = nullptr;
			if (name.endsWith("_l"))
			{
				// `left` holds a left half until a right half uses it up. Another left half
				// arriving before that is logged and left out.
				if (left != nullptr)
				{
					dlog::errorf(logTag, "Cannot use new left image '%s', one already exists!", name.c_str());
					continue;
				}
				left = new vessaui::Image(uiTexture, "_" + name, mrect(0.0f, 0.0f, (float)part(w), (float)h));
				dataset->registerImage(left);
			}
			else if (name.endsWith("_r"))
			{
				if (left == nullptr)
				{
					dlog::errorf(logTag, "Right image '%s' does not have a left image, ignored!", name.c_str());
					continue;
				}
				float half = (float)part(w);
				// Measured from the right edge: with w = 1024 the half is 910 wide and starts at x
				// = 114.
				auto* right = new vessaui::Image(uiTexture, "_" + name, mrect((float)w - half, 0.0f, half, (float)h));
				dataset->registerImage(right);
				auto* composite = new vessaui::CompositeImage(withoutSuffix(name, 2) + "_16_9", mvec2(2.0f * half, (float)h));
				composite->addImageRef(left, mrect(0.0f, 0.0f, half, (float)h));
				composite->addImageRef(right, mrect(half, 0.0f, half, (float)h));
				dataset->registerImage(composite);
				logo = composite;
				// The pair is complete, so the next left image may be accepted.
				left = nullptr;
			}
			else if (name.endsWith("_b"))
			{
				if (bottom != nullptr)
				{
					dlog::errorf(logTag, "Cannot use new bottom image '%s', one already exists!", name.c_str());
					continue;
				}
				float half = (float)part(h);
				bottom = new vessaui::Image(uiTexture, "_" + name, mrect(0.0f, (float)h - half, (float)w, half));
				dataset->registerImage(bottom);
			}
			else if (name.endsWith("_t"))
			{
				if (bottom == nullptr)
				{
					dlog::errorf(logTag, "Top image '%s' does not have a bottom image, ignored!", name.c_str());
					continue;
				}
				float half = (float)part(h);
				auto* top = new vessaui::Image(uiTexture, "_" + name, mrect(0.0f, 0.0f, (float)w, half));
				dataset->registerImage(top);
				float bottomHeight = bottom->getSrcHeight();
				auto* composite = new vessaui::CompositeImage(withoutSuffix(name, 2) + "_9_16", mvec2((float)w, 2.0f * bottomHeight));
				// The top part sits at y = 0 and the bottom part directly below it. Two textures
				// 1024 high give a composite 1820 high.
				composite->addImageRef(bottom, mrect(0.0f, bottomHeight, (float)w, half));
				composite->addImageRef(top, mrect(0.0f, 0.0f, (float)w, half));
				dataset->registerImage(composite);
				logo = composite;
				bottom = nullptr;
			}
			else if (name.endsWith("_stretch") || name.endsWith("_zoom"))
			{
				// Only the upper three quarters hold the picture: a square of 1024 yields 1024 by
				// 768, which is 4:3.
				logo = new vessaui::Image(uiTexture, name, mrect(0.0f, 0.0f, (float)w, (float)(int)((float)h * 0.75f)));
				dataset->registerImage(logo);
			}
			else
			{
				// Logos drawn into the top of a square texture.
				logo = new vessaui::Image(uiTexture, name, mrect(0.0f, 0.0f, (float)w, (float)(int)((float)h * 0.5625f)));
				dataset->registerImage(logo);
			}
			// Still null after a left or bottom half: such a half is not a logo by itself, only
			// the composite made from it is.
			if (logo != nullptr)
			{
				logos.add(logo);
			}
		}
	}

	void Logos::_createImageBoxes()
	{
		if (root == nullptr)
		{
			return;
		}
		mrect rect = root->getRect();
		float x = rect.x;
		float y = rect.y;
		float w = rect.w;
		float h = rect.h;
		// Apart from the first, the boxes have a fixed shape and are centred, even where they
		// overhang. In a root of 800 by 600 at the origin, the zoom box fits exactly, the wide one
		// is about 1067 by 600 at x = -133, and the tall one about 800 by 1422 at y = -411.
		const mrect rects[4] = {
		    mrect(x, y, w, h),
		    mrect(0.0f, (float)(int)((h - w * 0.75f) / 2.0f), w, w * 0.75f),
		    mrect((float)(int)((w - h * 1.777778f) / 2.0f), 0.0f, h * 1.777778f, h),
		    mrect(0.0f, (float)(int)((h - w * 1.777778f) / 2.0f), w, w * 1.777778f),
		};
		for (int i = 0; i < 4; ++i)
		{
			auto box = std::make_unique<vessaui::ImageBox>(boxNames[i]);
			box->setRect(rects[i]);
			bool anchored = (i == Stretch || i == Zoom);
			box->setAnchors(anchored, anchored, anchored, anchored);
			box->setRetainAnchorAspect(i == Zoom);
			// A taken name throws: the box is not the dataset's then and must not leak.
			root->registerChild(box.get());
			imageBoxes[i] = box.release();
		}
	}

	float Logos::_slotTime() const
	{
		// The result of fmod has the sign of `time`, so a negative one is shifted into the slot:
		// -1 with a duration of 4 becomes 3. Callers must rule out a zero duration first, because
		// fmod would return NaN.
		float t = std::fmod(time, logo_duration);
		return (t < 0.0f ? t + logo_duration : t);
	}

	void Logos::_updateMenus()
	{
		Base::_updateMenus();
		// Compared before the cast: a duration that is not positive (or a huge time) would make the
		// slot number overflow an int.
		float slot = (logo_duration > 0.0f ? time / logo_duration : HUGE_VALF);
		// The negated form also sends a NaN slot down this path. With no logos at all, slot 0 is
		// already past the end.
		if (!(slot < (float)logos.size()))
		{
			if (!finished)
			{
				// Called again in each frame until `finished` is set.
				_onLogosFinished();
			}
			return;
		}
		int index = (slot > 0.0f ? (int)slot : 0);
		float t = _slotTime();
		int alpha = 255;
		// With a duration of 4 and a fade of 1, alpha is 127 at t = 0.5, 255 from 1 to 3, and 127
		// again at 3.5. The strict comparisons also keep a fade of zero out of both divisions.
		if (t < fade_duration)
		{
			alpha = (int)(t * 255.0f / fade_duration);
		}
		else if (t > logo_duration - fade_duration)
		{
			alpha = (int)((logo_duration - t) * 255.0f / fade_duration);
		}
		vessa::Color color = vessa::Color::White;
		color.a = (unsigned char)alpha;
		for (vessaui::ImageBox* box : imageBoxes)
		{
			// Every box is emptied first, otherwise the previous logo would stay visible when the
			// next one uses a different box.
			if (box != nullptr)
			{
				box->setImage(nullptr);
				box->setColor(color);
			}
		}
		vessaui::BaseImage* logo = logos[index];
		dstr name = logo->getName();
		// Plain names and "_16_9" composites match none of the endings below and stay with the
		// wide box.
		Box choice = Wide;
		if (name.endsWith("_stretch"))
		{
			choice = Stretch;
		}
		else if (name.endsWith("_zoom"))
		{
			choice = Zoom;
		}
		else if (name.endsWith("_9_16"))
		{
			choice = Tall;
		}
		if (imageBoxes[choice] != nullptr)
		{
			imageBoxes[choice]->setImage(logo);
		}
	}

	void Logos::_updateInput()
	{
		Base::_updateInput();
		if (input == nullptr)
		{
			return;
		}
		if (input->isMouseTriggered() || input->isKeyTriggered(vessa::Key::Return) || input->isKeyTriggered(vessa::Key::Escape))
		{
			if (global != nullptr)
			{
				global->playSound("");
			}
			_skipLogo();
		}
	}

	// Returns the number of the slot that comes next, or 0 if nothing was skipped.
	int Logos::_skipLogo()
	{
		// The limit keeps the slot number within an int, and the negated comparisons also refuse
		// NaN.
		if (!(logo_duration > 0.0f) || !(time / logo_duration < 1.0e9f))
		{
			return 0;
		}
		float t = _slotTime();
		// The logo is already fading out, so its end is left to come by itself.
		if (t >= logo_duration - fade_duration)
		{
			return 0;
		}
		int next = (int)(time / logo_duration) + 1;
		// Jumps into the fade-out of the current slot at matching brightness. With a duration of 4
		// and a fade of 1, a skip at t = 0.5 moves to 3.5, where alpha is 127 as before, and a
		// skip at t = 2 moves to 3, so the whole fade-out plays.
		time = (float)next * logo_duration - (t < fade_duration ? t : fade_duration);
		return next;
	}
} // namespace vantor::scene
