#include "Scene/Credits.h"

#include "System/TempState.h"
#include "lettra/Font.h"
#include "lettra/RenderLine.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
#include "vessaui/ScrollArea.h"

namespace Scene
{
	const float Credits::scrollSpeed = 100.0f;
	const float Credits::heldDuration = 1000000.0f;

	Credits::Credits() : vantor::scene::Animation("scene/credits", "title")
	{
		skip_button_name = "button_back";
	}

	Credits::~Credits() = default;

	float Credits::_measureText(vessaui::Label* label) const
	{
		if (lettra::renderer == nullptr)
		{
			return label->getHeight();
		}
		// A blank line between paragraphs makes no line of the layout but keeps its room, so the count
		// of lines falls short: the text reaches to the bottom of its last line.
		darray<lettra::RenderLine> lines =
		    lettra::renderer->createRenderLines(label->getFont(), mrect(0.0f, 0.0f, label->getWidth(), 100000.0f), label->getText(),
		                                        vessa::Color(), mvec2(), lettra::Horizontal::LeftWrapped, lettra::Vertical::Top);
		lettra::Font* font = lettra::renderer->getFont(label->getFont());
		if (lines.size() == 0 || font == nullptr)
		{
			return 0.0f;
		}
		return lines[lines.size() - 1].rect.y + font->getLineHeight() + font->getInternalOffset();
	}

	float Credits::_scrollDistance() const
	{
		return dataset->getObject<vessaui::Label>("credits_text")->getHeight() + 20.0f + root->getHeight();
	}

	vessaui::Object* Credits::createDataset()
	{
		vessaui::Object* result = vantor::scene::Animation::createDataset();
		vessaui::Object* container = getObject("container_scroll");
		container->setAlpha(1);
		container->fadeAlpha(255, 4.0f);
		vessaui::Label* text = dataset->getObject<vessaui::Label>("credits_text");
		// Only some languages have a font of their own for the credits; the text renderer draws
		// nothing in a font it does not know, so the others read them in the default font.
		if (lettra::renderer != nullptr && !lettra::renderer->hasFont(text->getFont()))
		{
			text->setFont("default");
		}
		text->setHeight(_measureText(text) + 30.0f);
		float screen = root->getHeight();
		float distance = _scrollDistance();
		vessaui::Object* area = getObject("scroll_area");
		area->setHeight(screen + distance);
		area->moveY(-distance, scrollSpeed / distance);
		duration = distance / scrollSpeed + 0.5f;
		return result;
	}

	void Credits::_updateInput()
	{
		vantor::scene::Animation::_updateInput();
		if (done || dataset == nullptr)
		{
			return;
		}
		vessaui::ScrollArea* area = dataset->getObject<vessaui::ScrollArea>("scroll_area");
		if (area->isDragging() || area->isScrolling())
		{
			time = 0.0f;
			area->moveStop();
			duration = heldDuration;
			return;
		}
		if (area->hasDynamicAnimation())
		{
			return;
		}
		time = 0.0f;
		float distance = _scrollDistance();
		float left = area->getY() + distance;
		if (left > 0.0f)
		{
			area->moveY(-distance, scrollSpeed / left);
			duration = left / scrollSpeed + 0.5f;
		}
		else
		{
			// Dragged past the end.
			time = 1.0f;
			duration = 0.0001f;
		}
	}

	void Credits::_onAnimationEnd(bool skipped)
	{
		vantor::scene::Animation::_onAnimationEnd(skipped);
		vessaui::Object* container = (dataset != nullptr ? getObject("container_scroll") : nullptr);
		if (container != nullptr && container->getAlpha() > 0)
		{
			container->animateStopAlpha();
			container->fadeAlpha(0, 4.0f);
			waitFor(0.25f);
		}
		vantor::sceneManager->switchScene("Scene::Title");
		System::TempState* temp = dynamic_cast<System::TempState*>(vantor::tempState);
		if (temp != nullptr)
		{
			temp->returnFromCredits = true;
		}
	}
} // namespace Scene
