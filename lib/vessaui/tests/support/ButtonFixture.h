#pragma once

#include <string>
#include <vector>

#include "support/ImageFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Image.h"
#include "vessaui/Object.h"

namespace support
{
	// What the widgets' handlers saw, "type" or "type/key", in order.
	inline std::vector<std::string>& widgetEvents()
	{
		static std::vector<std::string> events;
		return events;
	}

	inline void recordWidgetEvent(vessaui::EventArgs* args)
	{
		std::string entry = args->type;
		if (args->keyCode != vessa::Key::None)
		{
			entry += "/" + std::string(args->keyCode.getName());
		}
		widgetEvents().push_back(entry);
	}

	// A dataset "menu" whose root covers the 800 x 600 window, images made on textures of the image
	// fixture, and widgets whose events are recorded.
	class WidgetTest : public ImageTest
	{
	protected:
		vessaui::Dataset* dataset = nullptr;
		vessaui::Object* root = nullptr;

		void SetUp() override
		{
			ImageTest::SetUp();
			widgetEvents().clear();
			this->dataset = new vessaui::Dataset("menu");
			this->root = new vessaui::Object("root");
			this->root->setRect(mrect(0, 0, 800, 600));
			this->dataset->registerObjects(this->root, true);
		}
		void TearDown() override
		{
			delete this->dataset;
			ImageTest::TearDown();
		}

		template <class T> T* widget(const dstr& name, const mrect& rect)
		{
			T* result = new T(name);
			result->setRect(rect);
			this->root->registerChild(result);
			for (const char* type : {"MouseDown", "MouseUp", "Click", "ButtonDown", "ButtonUp", "ButtonTrigger", "HoverStarted",
			                         "HoverFinished", "SetProgressValue"})
			{
				result->registerEvent(type, new vessaui::CallbackEvent(&recordWidgetEvent));
			}
			return result;
		}
		vessaui::Image* image(const dstr& name, float w = 16, float h = 16)
		{
			vessaui::Image* result = new vessaui::Image(this->texture(64, 64, name), name, mrect(0, 0, w, h));
			this->dataset->registerImage(result);
			return result;
		}
		// The cursor moves; the root forgets the object it found under the old position.
		void moveCursor(const mvec2& position)
		{
			vessaui::setCursorPosition(position);
			this->root->clearChildUnderCursor();
			this->root->onMouseMove();
		}
		std::vector<std::string> drainEvents()
		{
			vessaui::processEvents();
			std::vector<std::string> result = widgetEvents();
			widgetEvents().clear();
			return result;
		}
	};
} // namespace support
