#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/AskedNames.h"
#include "support/Findings.h"
#include "support/Languages.h"
#include "support/PackFixture.h"
#include "support/ShownTexts.h"
#include "support/TextFit.h"
#include "vessaui/EditBox.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/TextImageButton.h"

// Every text of every label, button and text box of the GUI definitions, in every shipped language,
// laid out in its box with the label's own font, size, wrapping and auto-scale by the real text and UI
// libraries: the texts of the data, the placeholders of the text boxes and the texts the screens' code
// sets from keys and numbers it takes from the data (support/ShownTexts.h). Not covered: texts that
// come from the player or the moment (typed names, money and score counters beyond the level's
// thresholds) and the developer overlays' log lines. The level scripts' speech bubbles are laid out in
// the first bubble's label.
namespace
{
	class ContentTextFit : public content::PackTest
	{
	protected:
		content::Findings findings{"textFit"};
		int laidOut = 0;

		// A shown text whose key does not resolve is the name check's finding, not a layout.
		static bool resolved(vessaui::LabelBase* label)
		{
			const std::string text = label->getText().c_str();
			return text.find("ERROR: Text '") == std::string::npos && text != label->getTextKey().c_str();
		}

		void check(const std::string& dataset, const std::string& object, const char* language, const std::string& name,
		           vessaui::LabelBase* label, vessaui::Object* box)
		{
			const content::CodeLaidLabel* code = content::findCodeLaidLabel(dataset, object);
			const dstr font = label->getFont();
			if (code != nullptr && code->fallbackFont != "" && !lettra::renderer->hasFont(font))
			{
				label->setFont(code->fallbackFont.c_str());
			}
			const content::TextFit fit =
			    content::fitText(label, box->getWidth(), box->getHeight(), code != nullptr && code->heightFollowsText);
			label->setFont(font);
			++this->laidOut;
			for (const std::string& misfit : fit.misfits)
			{
				this->findings.add(dataset + "/" + object + "/" + language + "/" + name,
				                   misfit + " (font '" + fit.font.c_str() + "', text '" + label->getText().c_str() + "')");
			}
		}

		// The label laid out with the key, and with the key's "_TAP" twin where the texts have one
		// (System::updateTapTextKey swaps it in on touch screens).
		void checkKey(const std::string& dataset, const std::string& object, const char* language, const dstr& key,
		              vessaui::LabelBase* label, vessaui::Object* box)
		{
			label->setTextKey(key);
			if (resolved(label))
			{
				this->check(dataset, object, language, key.c_str(), label, box);
			}
			const dstr tap = key + "_TAP";
			if (!key.startsWith("{") && label->getDataset()->hasTextEntry(tap))
			{
				label->setTextKey(tap);
				this->check(dataset, object, language, tap.c_str(), label, box);
				label->setTextKey(key);
			}
		}

		// What the data puts into the definition's labels.
		void checkDataTexts(const std::string& name, vessaui::Dataset* dataset, const char* language)
		{
			for (const auto& [objectName, object] : dataset->getObjects())
			{
				vessaui::LabelBase* label = dynamic_cast<vessaui::LabelBase*>(object);
				if (label == nullptr)
				{
					continue;
				}
				const std::string objectText = objectName.c_str();
				if (vessaui::EditBox* box = dynamic_cast<vessaui::EditBox*>(object))
				{
					// A text box shows its placeholder, laid out as its own text, until the player types.
					if (box->getEmptyTextKey() != "")
					{
						vessaui::Label placeholder(*box);
						placeholder.setText(box->getEmptyText());
						this->check(name, objectText, language, box->getEmptyTextKey().c_str(), &placeholder, object);
					}
					continue;
				}
				const dstr key = label->getTextKey();
				if (key != "")
				{
					this->checkKey(name, objectText, language, key, label, object);
				}
				else if (label->getText() != "")
				{
					this->check(name, objectText, language, "\"" + std::string(label->getText().c_str()) + "\"", label, object);
				}
			}
		}

		// What the screens' code puts into the labels; each label gets its own text back afterwards.
		void checkCodeTexts(const std::vector<content::ShownText>& shown, const char* language)
		{
			for (const content::ShownText& each : shown)
			{
				auto found = this->definitions.find(each.dataset);
				if (found == this->definitions.end() || !found->second->hasObject(each.object.c_str()))
				{
					ADD_FAILURE() << "the table of shown texts names " << each.dataset << "/" << each.object << ", which does not exist";
					continue;
				}
				vessaui::Object* object = found->second->getObject(each.object.c_str());
				vessaui::LabelBase* label = dynamic_cast<vessaui::LabelBase*>(object);
				if (label == nullptr)
				{
					ADD_FAILURE() << each.dataset << "/" << each.object << " shows no text";
					continue;
				}
				const dstr savedKey = label->getTextKey();
				const dstr savedText = label->getText();
				if (each.key != "")
				{
					this->checkKey(each.dataset, each.object, language, each.key.c_str(), label, object);
				}
				else
				{
					label->setText(each.text.c_str());
					this->check(each.dataset, each.object, language, each.name(), label, object);
				}
				if (savedKey != "")
				{
					label->setTextKey(savedKey);
				}
				else
				{
					label->setText(savedText);
				}
			}
		}
	};
} // namespace

namespace
{
	// The speech bubbles the scripts of the data show (support/AskedNames.h finds their keys).
	std::vector<content::ShownText> scriptedMessages()
	{
		std::vector<content::ShownText> result;
		for (const auto& entry : std::filesystem::recursive_directory_iterator("data"))
		{
			if (!entry.is_regular_file() || entry.path().extension() != ".lua")
			{
				continue;
			}
			for (const std::string& key : content::scriptMessageKeys(content::readFile(entry.path().string())))
			{
				result.push_back({"menu/game/message", "label_message_0", key, "", ""});
			}
		}
		return result;
	}
} // namespace

TEST_F(ContentTextFit, EveryTextOfEveryLabelButtonAndTextBoxFitsItsBoxInEveryShippedLanguage)
{
	std::vector<content::ShownText> shown = content::textsTheCodeShows(this->manager.get());
	const std::vector<content::ShownText> messages = scriptedMessages();
	// The first level teaches with bubbles: the scan finds them.
	EXPECT_GE(messages.size(), 5u);
	shown.insert(shown.end(), messages.begin(), messages.end());
	const std::vector<std::string> languages = content::shippedLanguages();
	for (const std::string& language : languages)
	{
		// With the language's fonts and line breaking (System::loadFonts).
		this->setLanguage(language.c_str());
		for (const auto& [name, dataset] : this->definitions)
		{
			this->checkDataTexts(name, dataset, language.c_str());
		}
		this->checkCodeTexts(shown, language.c_str());
	}
	this->findings.report();
	// Every definition's texts and the code's were laid out, not a few.
	EXPECT_GT(this->laidOut, (int)languages.size() * 400);
}

namespace
{
	class ContentTextFitMeasure : public content::GlContent
	{
	};
} // namespace

TEST_F(ContentTextFitMeasure, ATextTooWideTooHighOrCutMidWordIsAMisfitAndTheAutoScaleIsHonoured)
{
	struct Case
	{
		const char* what;
		const char* text;
		lettra::Horizontal horizontal;
		// The box: a multiple of the text's own unwrapped width, and room for that many lines.
		float widthFactor;
		int lines;
		float minAutoScale;
		// What the misfit says, or "" for a fit.
		const char* misfit;
	};
	const Case cases[] = {
	    {"one line with room", "Hot soup", lettra::Horizontal::Center, 1.2f, 1, 1.0f, ""},
	    {"one line, box too narrow", "Hot soup", lettra::Horizontal::Center, 0.8f, 1, 1.0f, "px wide in a box"},
	    {"wrapped onto a second line with room for one", "Hot soup", lettra::Horizontal::CenterWrapped, 0.8f, 1, 1.0f, "px high in a box"},
	    {"wrapped onto a second line with room for two", "Hot soup", lettra::Horizontal::LeftWrapped, 0.8f, 2, 1.0f, ""},
	    {"a word wider than the line", "Küchenwaagenhersteller", lettra::Horizontal::CenterWrapped, 0.6f, 3, 1.0f, "is cut after"},
	    {"a break after a breaking sign, no word cut", "Hot\u2026soup", lettra::Horizontal::CenterWrapped, 0.8f, 2, 1.0f, ""},
	    {"a line break in unwrapped text", "Hot\nsoup", lettra::Horizontal::Center, 1.0f, 1, 1.0f, "px high in a box"},
	    {"too narrow, but the auto-scale may shrink it", "Hot soup", lettra::Horizontal::Center, 0.8f, 1, 0.5f, ""},
	    {"too narrow for the smallest auto-scale", "Hot soup", lettra::Horizontal::Center, 0.3f, 1, 0.5f, "px wide in a box"},
	};
	const float oneLine = lettra::renderer->getTextHeight("default", "Hot soup", 10000.0f);
	ASSERT_GT(oneLine, 20.0f);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		vessaui::Label label("label");
		label.setFont("default");
		label.setText(c.text);
		label.setHorzFormatting(c.horizontal);
		label.setMinAutoScale(c.minAutoScale);
		const float width = lettra::renderer->getTextWidth("default", c.text) * c.widthFactor;
		label.setSize(width, oneLine * (float)c.lines + 1.0f);
		const content::TextFit fit = content::fitText(&label, label.getWidth(), label.getHeight());
		if (std::string(c.misfit).empty())
		{
			EXPECT_TRUE(fit.misfits.empty()) << (fit.misfits.empty() ? "" : fit.misfits[0]);
		}
		else
		{
			ASSERT_EQ(fit.misfits.size(), 1u);
			EXPECT_NE(fit.misfits[0].find(c.misfit), std::string::npos) << fit.misfits[0];
		}
		// The auto-scale's smaller font is the one laid out.
		EXPECT_EQ(fit.font.contains(":"), c.minAutoScale < 1.0f) << fit.font.c_str();
	}
	// What counts is where the glyphs are drawn, not the room the font keeps below a line for its deepest
	// marks: letters on the baseline fit a box of the line's height, a lower box cuts them, and a
	// descending letter needs room below the line.
	{
		lettra::Font* font = lettra::renderer->getFont("default");
		ASSERT_NE(font, nullptr);
		ASSERT_GT(font->getInternalOffset(), 2.0f);
		struct Drawn
		{
			const char* text;
			float height;
			bool fits;
		};
		const float line = font->getLineHeight();
		for (const Drawn& d : {Drawn{"HOT", line, true}, Drawn{"HOT", line * 0.6f, false}, Drawn{"HOT", oneLine, true},
		                       Drawn{"gyp", line * 0.75f, false}})
		{
			SCOPED_TRACE(std::string(d.text) + " in a box " + std::to_string(d.height) + " px high");
			vessaui::Label label("label");
			label.setFont("default");
			label.setText(d.text);
			label.setSize(1000.0f, d.height);
			const content::TextFit fit = content::fitText(&label, label.getWidth(), label.getHeight());
			EXPECT_EQ(fit.misfits.empty(), d.fits) << (fit.misfits.empty() ? "" : fit.misfits[0]);
		}
	}
	// A box that follows its text's height has no height to overflow; an unknown font draws nothing.
	vessaui::Label label("label");
	label.setFont("default");
	label.setText("Hot soup");
	label.setSize(10000.0f, 1.0f);
	EXPECT_TRUE(content::fitText(&label, label.getWidth(), label.getHeight(), true).misfits.empty());
	label.setFont("no_such_font");
	const content::TextFit unknown = content::fitText(&label, label.getWidth(), label.getHeight(), true);
	ASSERT_EQ(unknown.misfits.size(), 1u);
	EXPECT_NE(unknown.misfits[0].find("is not registered"), std::string::npos);
}
