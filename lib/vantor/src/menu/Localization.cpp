#include "vantor/menu/Localization.h"

#include <algorithm>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/ImageButton.h"
#include "vessaui/vessaui.h"

namespace vantor::menu
{
	namespace
	{
		// The language's code: its name up to the first underscore.
		dstr codeOf(const dstr& language)
		{
			int underscore = language.indexOf('_');
			return (underscore >= 0 ? language.subString(0, underscore) : language);
		}

		// The dataset's own lookup throws only while its name checks are on.
		vessaui::Object* requiredObject(vessaui::Dataset* dataset, const dstr& name)
		{
			vessaui::Object* object = dataset->getObject(name);
			if (object == nullptr)
			{
				throw vessaui::_ObjectNotExistsException("Object", name, dataset->getName(), __FILE__, __LINE__);
			}
			return object;
		}
	} // namespace

	Localization::Localization(Context* owner, const dstr& name) : Base(owner, name)
	{
		visible_on_setup = false;
	}

	vessaui::Object* Localization::createDataset()
	{
		vessaui::Object* result = Base::createDataset();
		vessaui::Object* container = requiredObject(dataset, container_name);
		darray<dstr> languages = vessaui::getSupportedLocalizations();
		for (int i = 0; i < languages.size(); ++i)
		{
			try
			{
				_createLanguageButton(container, languages[i]);
			}
			catch (dorvik::_Exception& e)
			{
				dlog::warn(logTag, e.getMessage());
			}
		}
		_layOutGrid(container);
		return result;
	}

	void Localization::_createLanguageButton(vessaui::Object* container, const dstr& language)
	{
		auto* button = new vessaui::ImageButton(language);
		try
		{
			container->registerChild(button);
		}
		catch (...)
		{
			// Not attached anywhere: nobody else deletes it.
			delete button;
			throw;
		}
		language_buttons.add(language);
		// Sized first: a missing flag throws, and the button still takes its whole cell.
		button->setSize((float)cell_width, (float)cell_height);
		button->setPivot((float)cell_width * 0.5f, (float)cell_height * 0.5f);
		button->setImageByName(image_prefix + codeOf(language));
	}

	void Localization::_layOutGrid(vessaui::Object* container)
	{
		// Laid out once all buttons exist: a refused language leaves no hole, and the row count is known.
		// A column count below one would divide by zero: the grid is then one column wide.
		int perRow = std::max(columns, 1);
		int count = language_buttons.size();
		int rows = (count + perRow - 1) / perRow;
		float gridHeight = (float)(rows * cell_height + std::max(rows - 1, 0) * cell_gap);
		// A grid larger than its container starts at its corner rather than above or left of it.
		float top = std::max(0.0f, (container->getHeight() - gridHeight) * 0.5f);
		for (int i = 0; i < count; ++i)
		{
			int row = i / perRow;
			int inRow = std::min(perRow, count - row * perRow);
			float rowWidth = (float)(inRow * cell_width + (inRow - 1) * cell_gap);
			float left = std::max(0.0f, (container->getWidth() - rowWidth) * 0.5f);
			vessaui::Object* button = requiredObject(dataset, language_buttons[i]);
			button->setPosition(left + (float)((i % perRow) * (cell_width + cell_gap)), top + (float)(row * (cell_height + cell_gap)));
		}
	}

	bool Localization::refresh()
	{
		bool result = Base::refresh();
		_placeMarker();
		return result;
	}

	void Localization::_placeMarker()
	{
		if (marker_name == "" || dataset == nullptr)
		{
			return;
		}
		vessaui::Object* marker = requiredObject(dataset, marker_name);
		dstr current = getCurrentLanguage();
		if (!language_buttons.has(current))
		{
			marker->setVisible(false);
			return;
		}
		vessaui::Object* button = requiredObject(dataset, current);
		marker->setPosition(button->getPosition() + (button->getSize() - marker->getSize()) * 0.5f);
		marker->setVisible(true);
	}

	void Localization::_registerButtons()
	{
		for (const dstr& language : language_buttons)
		{
			_registerMapButton(localizationButtons, requiredObject(dataset, language),
			                   [this](vessaui::Object* clicked) { return _onLanguageButton(clicked); });
		}
		if (cancelButtonName != "")
		{
			_registerMapButton(localizationButtons, requiredObject(dataset, cancelButtonName),
			                   [this](vessaui::Object*)
			                   {
				                   hide();
				                   return true;
			                   });
		}
	}

	void Localization::_updateInput()
	{
		// The confirm key presses the current language's button.
		confirmButtonName = getCurrentLanguage();
		Base::_updateInput();
	}

	bool Localization::_onButtonClick(vessaui::Object* object)
	{
		return _onMapButtonClick(localizationButtons, object);
	}

	bool Localization::_onLanguageButton(vessaui::Object* object)
	{
		dstr language = object->getName();
		if (language != getCurrentLanguage())
		{
			dlog::write(logTag, "Changing language: " + language);
			vessaui::setLocalization(localization_map.tryGet(language, language));
			_onLanguageChanged(language);
		}
		hide();
		if (sceneManager != nullptr)
		{
			sceneManager->trySceneRefresh();
		}
		return true;
	}

	dstr Localization::getCurrentLanguageImage()
	{
		dstr code = codeOf(getCurrentLanguage());
		if (code == "")
		{
			code = vessaui::getDefaultLocalization();
		}
		if (code == "")
		{
			code = "en";
		}
		return image_prefix + code;
	}
} // namespace vantor::menu
