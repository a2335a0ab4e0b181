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
				_createLanguageButton(container, i, languages[i]);
			}
			catch (dorvik::_Exception& e)
			{
				dlog::warn(logTag, e.getMessage());
			}
		}
		return result;
	}

	void Localization::_createLanguageButton(vessaui::Object* container, int index, const dstr& language)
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
		// A column count below one would divide by zero: the grid is then one column wide.
		int perRow = std::max(columns, 1);
		button->setPosition((float)((index % perRow) * (cell_width + cell_gap)), (float)((index / perRow) * (cell_height + cell_gap)));
		button->setImageByName(image_prefix + codeOf(language));
		button->setSize((float)cell_width, (float)cell_height);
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
