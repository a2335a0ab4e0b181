/*
 * Keeps the moving overlay of a running level: queued score texts, the combo display and items
 * flying between map objects. The score path takes one record per interval from TempState, sends
 * positive ones to the HUD's coins as well, and builds labels that rise and fade. The combo path
 * compares the game state's ingredient and item lists with the copies from the last change; a
 * recognised combination starts comboTimer, which holds back the fade and the transfers. Transfers
 * then read the time by which that hold ended, so _update must reset the timer only after starting
 * them.
 */
#include "Menu/Game/Dynamic.h"

#include <algorithm>
#include <cmath>

#include "Menu/Game/Gui.h"
#include "System/GuiMode.h"
#include "System/ViewCoordinates.h"
#include "dorvik/Mutex.h"
#include "dorvik/String.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "tarvos/game/MapObject.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/ObjectContainer.h"

namespace Menu::Game
{
	namespace
	{
		using Function = vessaui::Animator::AnimationFunction;

		// The margin that score texts and the combo container keep from the sides, in view units.
		constexpr float edge = 20.0f;
		constexpr float scoreInterval = 0.25f;
		constexpr float comboHold = 0.35f;
		// The highest index, not the count: the ladder runs from coin_0 to coin_8.
		constexpr int coinSteps = 8;

		void playOnce(const dstr& sound)
		{
			if (sonra::manager != nullptr)
			{
				sonra::manager->play(sound, 0.0f, false, 1.0f);
			}
		}

		// Without a scene manager the step is 0, so the timers built on it stand still.
		float timeStep()
		{
			return (vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f);
		}

		kelda::data::Item* findItemDefinition(const dstr& name)
		{
			return (kelda::dataManager != nullptr && name != "" ? kelda::dataManager->findItem(name) : nullptr);
		}

		// Prefers the definition already attached to the item and looks it up by name only when
		// there is none; the result can still be null, so callers check it.
		kelda::data::Item* definitionOf(kelda::game::Item* item)
		{
			if (item == nullptr)
			{
				return nullptr;
			}
			return (item->itemData != nullptr ? item->itemData : findItemDefinition(item->dataName));
		}

		void clearImage(vessaui::Object* object)
		{
			auto* box = dynamic_cast<vessaui::ImageBox*>(object);
			if (box != nullptr)
			{
				box->setImage(nullptr);
			}
		}

		// Reports losses only, so additions do not count: anchors {a, b} against {a, b, c} give
		// false, against {a, c} true. The size check is a shortcut, and empty anchors always give
		// false. Only the pointers are compared; the objects behind them are not touched.
		template <class T> bool lostAny(const darray<T*>& anchors, const darray<T*>& current)
		{
			if (current.size() < anchors.size())
			{
				return true;
			}
			for (T* anchor : anchors)
			{
				if (!current.has(anchor))
				{
					return true;
				}
			}
			return false;
		}
	} // namespace

	Dynamic::Dynamic(vantor::Context* owner) : kelda::menu::game::Dynamic(owner, "menu/game/dynamic")
	{
		this->skipButtonName = "button_skip_cutscene";
		// The cancel keys press the skip button.
		this->cancelButtonName = "button_skip_cutscene";
		this->comboContainerName = "container_combo";
	}

	Dynamic::~Dynamic()
	{
		this->anchorIngredients.clear();
		this->anchorCapturedMapItems.clear();
		this->anchorCapturedProcessors.clear();
	}

	vessaui::Object* Dynamic::createDataset()
	{
		// The base call has to come first, because the lookups below need the dataset. The two
		// resting positions are kept since the combo animations move the images away and later
		// code puts them back.
		vessaui::Object* root = kelda::menu::game::Dynamic::createDataset();
		this->comboPosition0 = this->dataset->getObject("image_combo_0")->getPosition();
		this->comboPosition1 = this->dataset->getObject("image_combo_1")->getPosition();
		// The combo shows and hides by its alpha alone, so it starts transparent rather than hidden.
		vessaui::Object* combo = this->dataset->getObject(this->comboContainerName);
		combo->setVisible(true);
		combo->setAlpha(0);
		return root;
	}

	// Must give the same names as the direct lookups of image_combo_0 and image_combo_1 elsewhere
	// in this class.
	dstr Dynamic::_getComboImageBoxName(int index)
	{
		return "image_combo_" + dstr(index);
	}

	dstr Dynamic::_getComboImageName(kelda::game::Item* item)
	{
		return item->getImageName();
	}

	void Dynamic::_restartScene()
	{
		vantor::sceneManager->restartScene();
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(1, 2.0f, 2.0f, false);
		}
	}

	// Chooses the row by the record's name; an unknown name falls through to the plain number. The
	// second key carries the value as an argument, so 25 gives "{+%s} {25}", while "secret" leaves
	// it empty and shows no number. A negative yOffset places the text higher.
	Dynamic::ScoreStyle Dynamic::scoreStyle(const dstr& name, int value)
	{
		const dstr number(value);
		const dstr plus = "{+%s} {" + number + "}";
		const dstr blue = "B7E6FD";
		const dstr darkBlue = "0976B5";
		const dstr green = "C1F984";
		const dstr darkGreen = "39A104";
		const dstr cyan = "B8FBFF";
		const dstr darkCyan = "12ABBF";
		const dstr cream = "FEFEE6";
		const dstr orange = "CD5700";
		ScoreStyle style;
		if (name == "combo")
		{
			style = ScoreStyle{"texts.ScoreAnimationCombo", "score", blue, darkBlue, plus, "score", blue, darkBlue, 0.0f, true};
		}
		else if (name == "full-order")
		{
			style =
			    ScoreStyle{"texts.ScoreAnimationFullOrder", "score:0.9", green, darkGreen, plus, "score:0.9", cyan, darkCyan, -60.0f, true};
		}
		else if (name == "quick-serve")
		{
			style = ScoreStyle{"texts.ScoreAnimationQuickServe", "score", green, darkGreen, plus, "score", cyan, darkCyan, -20.0f, true};
		}
		else if (name == "bonus")
		{
			style = ScoreStyle{"texts.ScoreAnimationBonus", "score:0.7", cream, orange, plus, "score:0.7", cream, orange, 80.0f, true};
		}
		else if (name == "mouse")
		{
			style = ScoreStyle{"texts.ScoreAnimationMouse", "score", green, darkGreen, plus, "score", cyan, darkCyan, 0.0f, true};
		}
		else if (name == "task")
		{
			style = ScoreStyle{"texts.ScoreAnimationTask", "score", green, darkGreen, plus, "score", cyan, darkCyan, 0.0f, false};
		}
		else if (name == "secret")
		{
			style = ScoreStyle{"texts.ScoreAnimationSecret", "score", blue, darkBlue, "", "", "", "", 40.0f, true};
		}
		else
		{
			// Bigger scores get bigger text, up to half as big again.
			float scale = std::clamp((float)value / 33.33333f, 1.0f, 1.5f);
			style =
			    ScoreStyle{"{%s} {" + number + "}", "score:" + dorvik::format("%f", scale), "FFF97B", orange, "", "", "", "", 40.0f, true};
		}
		return style;
	}

	dstr Dynamic::nextCoinSound()
	{
		if (sonra::manager == nullptr)
		{
			return "coin_0";
		}
		// One lock spans the whole scan of the ladder and is released on return, before the caller
		// plays the chosen sound.
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		return nextCoinSound([](const dstr& sound) { return sonra::manager->isAnyPlaying(sound); });
	}

	dstr Dynamic::nextCoinSound(const std::function<bool(const dstr&)>& isPlaying)
	{
		// Scanning from the top makes the highest playing step decide: with coin_2 and coin_5
		// playing the answer is coin_6. At the top the min keeps it at coin_8, as there is no
		// coin_9.
		for (int k = coinSteps; k >= 0; --k)
		{
			if (isPlaying("coin_" + dstr(k)))
			{
				return "coin_" + dstr(std::min(k + 1, coinSteps));
			}
		}
		return "coin_0";
	}

	// Starts at most one queued text per run and leaves the rest for later intervals. While the
	// timer is still running it returns early, so the clean-up of faded texts below waits too.
	void Dynamic::_updateScoreAnimations()
	{
		this->scoreTimer -= timeStep();
		if (this->scoreTimer > 0.0f)
		{
			return;
		}
		// How far the timer ran past zero: 0.05 left and a step of 0.08 give 0.03, which the new
		// text is then advanced by.
		float overshoot = -this->scoreTimer;
		this->scoreTimer = 0.0f;
		kelda::TempState* temp = kelda::currentTempState();
		kelda::GameState* state = kelda::currentGameState();
		// When the level is finished or there is no dataset, the records stay in the queue.
		if (temp != nullptr && temp->hasScoreAnimations() && state != nullptr && !state->finished && this->dataset != nullptr)
		{
			// Taken as a copy, because the entry is removed from the list on the next line while
			// the record is still needed below.
			kelda::TempState::ScoreAnimation record = temp->scoreAnimations[0];
			temp->scoreAnimations.removeAll(record);
			if (record.value > 0)
			{
				auto* hud = (this->owner != nullptr ? dynamic_cast<Gui*>(this->owner->getMenu("menu/game/gui")) : nullptr);
				if (hud != nullptr)
				{
					hud->scoreCoins.add(record);
				}
			}
			this->_startScoreText(record, overshoot);
			this->scoreTimer = scoreInterval;
		}
		if (this->dataset == nullptr)
		{
			return;
		}
		vessaui::Object* animations = this->dataset->getObject("container_animations");
		// Walks a copy of the child list, since destroying a child changes the original. An alpha
		// of 0 marks a text whose fade has ended.
		darray<vessaui::Object*> children = animations->getChildObjects();
		for (vessaui::Object* child : children)
		{
			if (child->getAlpha() == 0)
			{
				this->dataset->destroyObjects(child);
			}
		}
	}

	vessaui::Label* Dynamic::_createScoreLabel(vessaui::Object* parent, const dstr& font, const dstr& key, const dstr& textColor,
	                                           const dstr& effectColor)
	{
		auto* label = new vessaui::Label(vessa::generateName("score_label_"));
		parent->registerChild(label);
		label->setFont(font);
		label->setTextKey(key);
		// Font and text key have to be set before measuring, as getText supplies the string that
		// is measured. The height is taken at the text's own full width.
		float width = lettra::renderer->getTextWidth(font, label->getText());
		float height = lettra::renderer->getTextHeight(font, label->getText(), width);
		label->setSize(width, height);
		label->setHorzFormatting(lettra::Horizontal::Left);
		label->setTextColor(vessa::Color(textColor));
		float border = (System::isMobileGuiMode() ? 2.5f : 3.0f);
		label->setProperty("effect", "border:" + effectColor + "," + dorvik::format("%f", border));
		return label;
	}

	void Dynamic::_startScoreText(const kelda::TempState::ScoreAnimation& record, float overshoot)
	{
		vessaui::Object* animations = this->dataset->getObject("container_animations");
		auto* container = new vessaui::Container(vessa::generateName("score_container_"));
		animations->registerChild(container);
		ScoreStyle style = scoreStyle(record.name, record.value);
		vessaui::Label* first =
		    this->_createScoreLabel(container, style.firstFont, style.firstKey, style.firstTextColor, style.firstEffectColor);
		// The container is only as large as the first label, so the centring below goes by that
		// label alone; textWidth also counts the second one and serves the side limit.
		container->setSize(first->getSize());
		float textWidth = first->getWidth();
		if (style.secondKey != "")
		{
			vessaui::Label* second =
			    this->_createScoreLabel(container, style.secondFont, style.secondKey, style.secondTextColor, style.secondEffectColor);
			second->setX(first->getWidth());
			if (record.name == "combo")
			{
				second->setHeight(first->getHeight());
			}
			textWidth += second->getWidth();
		}
		mrect rect = System::convertScreenRectToView(record.mapLayer, mrect(record.x, record.y, record.width, record.height));
		float mapHeight = System::convertScreenToView(record.mapLayer, mvec2((float)record.mapSize.x, (float)record.mapSize.y)).y;
		float x = std::trunc((rect.w - container->getWidth()) * 0.5f + rect.x);
		// A text near a side is pulled in so that all of it stays inside.
		x = std::max(edge, std::min(x, animations->getWidth() - textWidth - edge));
		// Starts from the lower side of the object's rectangle and goes up by the object's map
		// height and the container's own height, so the text stands above the object.
		float y = std::trunc(rect.y + rect.h - container->getHeight() - mapHeight) + style.yOffset;
		container->setPosition(x, y);
		container->moveY(y - 90.0f, 0.3333333f);
		// Each row holds the change of the x scale, the change of the y scale and the last
		// animation argument. The signs are opposite, so the text gets wider as it gets flatter,
		// and the amounts shrink from row to row, which lets the wobble die down.
		const float squash[3][3] = {{0.1f, -0.075f, 0.0f}, {0.05f, -0.0375f, 0.5f}, {0.025f, -0.0125f, 1.0f}};
		for (const auto& pair : squash)
		{
			container->animateScaleX(1.0f, pair[0], 2.0f, Function::Sine, 0.0f, 1.0f, pair[2]);
			container->animateScaleY(1.0f, pair[1], 2.0f, Function::Sine, 0.0f, 1.0f, pair[2]);
		}
		container->fadeAlphaQueue(2.0f, 2.5f);
		if (container->isAwake())
		{
			// The time this text started late by, so that quick texts keep their spacing.
			container->update(overshoot);
		}
		if (style.coinSound)
		{
			playOnce(nextCoinSound());
		}
	}

	void Dynamic::_updateComboPosition()
	{
		kelda::GameState* state = kelda::currentGameState();
		auto* map = (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->getMap()) : nullptr);
		tarvos::game::MapObject* player = (map != nullptr ? map->player : nullptr);
		if (player == nullptr || this->dataset == nullptr)
		{
			return;
		}
		vessaui::Object* combo = this->dataset->getObject(this->comboContainerName);
		const darray<kelda::game::Item*>& ingredients = state->ingredients;
		const darray<kelda::game::MapItem*>& mapItems = state->capturedMapItems;
		const darray<kelda::game::MapItemProcessor*>& processors = state->capturedMapItemProcessors;
		// An alpha of 0 counts as hidden because the combo shows and hides by alpha; the container
		// can then be moved without a visible jump.
		bool hidden = (!combo->isVisible() || combo->getAlpha() == 0);
		// A combo being built stays where it started until the cook lets go of a station.
		bool released = (ingredients.size() > 0 && ingredients != this->anchorIngredients &&
		                 (lostAny(this->anchorCapturedMapItems, mapItems) || lostAny(this->anchorCapturedProcessors, processors)));
		if (hidden || released)
		{
			mrect rect = System::convertScreenRectToView(player->mapLayer,
			                                             mrect(player->getX(), player->getY(), player->getWidth(), player->getHeight()));
			ludra::Position2 size = player->getMapSize();
			float mapHeight = System::convertScreenToView(player->mapLayer, mvec2((float)size.x, (float)size.y)).y;
			float x = std::trunc((rect.w - combo->getWidth()) * 0.5f + rect.x);
			float y = std::trunc(rect.y + rect.h - combo->getHeight() - mapHeight);
			vessaui::Object* root = this->dataset->getRoot();
			float rootWidth = (root != nullptr ? root->getWidth() : 0.0f);
			float rootHeight = (root != nullptr ? root->getHeight() : 0.0f);
			// With a root width of 1000 and a combo of 200, an x of 5 becomes 20 and an x of 900
			// becomes 780.
			x = (x < edge ? edge : std::min(x, rootWidth - combo->getWidth() - edge));
			y = (y < edge ? edge : std::min(y, rootHeight - combo->getHeight() - edge));
			combo->setPosition(x, y);
		}
		// Stored on every run that gets this far, whether the container moved or not. The next run
		// therefore compares with this one, and a release counts only if the ingredients changed
		// and a station was lost between the same two runs.
		this->anchorIngredients = ingredients;
		this->anchorCapturedMapItems = mapItems;
		this->anchorCapturedProcessors = processors;
	}

	void Dynamic::_update()
	{
		// The base keeps the combo over the cook.
		kelda::menu::game::Dynamic::_update();
		if (this->dataset == nullptr || kelda::currentGameState() == nullptr)
		{
			return;
		}
		// True means the combo was rebuilt just now. If that started no hold, the transfers still
		// wait for the next update, while the fade runs at once.
		bool handled = this->_updateComboChange();
		// A combo that has just started holds the fade and the transfers back.
		if (this->comboTimer <= 0.0f)
		{
			if (!handled)
			{
				this->_startItemTransfers();
			}
			this->_updateComboFade();
			// Comes after the transfers on purpose: when a hold has just ended the timer is
			// slightly negative, say -0.01, and each transfer uses that as 0.01 of time to catch
			// up. Resetting it earlier would lose this.
			this->comboTimer = 0.0f;
		}
		this->_cleanUpItemTransfers();
	}

	// Detects a change of the lists, puts the two combo images back to rest and, if the previous
	// ingredient went into a recipe, shows its partner and starts the hold. Callers must have
	// checked the game state and the dataset, as both are used without a test here.
	bool Dynamic::_updateComboChange()
	{
		kelda::GameState* state = kelda::currentGameState();
		const darray<kelda::game::Item*>& ingredients = state->ingredients;
		if (this->comboTimer > 0.0f)
		{
			this->comboTimer -= timeStep();
			// New ingredients cut the hold short so that they show at once; a change of the items
			// alone waits until the hold has run out.
			if (this->comboTimer > 0.0f && ingredients != this->lastIngredients)
			{
				this->comboTimer = 0.0f;
			}
		}
		if (this->comboTimer > 0.0f || (ingredients == this->lastIngredients && state->items == this->lastItems))
		{
			return false;
		}
		vessaui::Dataset* dataset = this->dataset;
		auto* image0 = dataset->getObject<vessaui::ImageBox>("image_combo_0");
		auto* image1 = dataset->getObject<vessaui::ImageBox>("image_combo_1");
		vessaui::Object* plus = dataset->getObject("label_combo_plus");
		// An earlier merge may still be moving or fading these images, so its animations are
		// stopped before position and alpha are restored; otherwise they could overwrite the
		// restored values.
		image0->animateStopAll();
		image1->animateStopAll();
		image0->setPosition(this->comboPosition0);
		image1->setPosition(this->comboPosition1);
		image0->setAlpha(255);
		image1->setAlpha(255);
		plus->setAlpha(255);
		clearImage(image1);
		if (this->lastIngredients.size() == 0)
		{
			if (ingredients.size() == 0)
			{
				clearImage(image0);
			}
		}
		else
		{
			// Finds what the previous ingredient turned into: the first current ingredient if
			// there is one, else the item of the first processor that a pending transfer is
			// heading for, else an entry of the items list. This relies on the transfer records
			// still being queued, which holds because transfers start after this method.
			kelda::data::Item* result = nullptr;
			if (ingredients.size() > 0)
			{
				result = definitionOf(ingredients[0]);
			}
			else
			{
				kelda::TempState* temp = kelda::currentTempState();
				if (temp != nullptr)
				{
					for (const kelda::TempState::ItemAnimation& record : temp->itemAnimations)
					{
						auto* processor = dynamic_cast<kelda::game::MapItemProcessor*>(record.target);
						if (processor != nullptr)
						{
							result = definitionOf(processor->item);
							break;
						}
					}
				}
				if (result == nullptr && state->items.size() > 0)
				{
					result = definitionOf(state->items[-1]);
				}
			}
			// The name was saved with the last change, so the old item object is not needed any
			// more. The index is valid because names and lastIngredients are filled together and
			// the list is not empty in this branch.
			const dstr held = this->lastIngredientNames[0];
			if (result != nullptr && result->recipe.size() >= 2 && result->recipe.has(held))
			{
				// Holding "bun" with the recipe {"bun", "ham"} leaves {"ham"}, so ham appears in
				// the second box. A recipe made of the held name alone leaves nothing and starts
				// no hold; of a longer rest only the first entry is shown.
				darray<dstr> rest = result->recipe;
				rest.removeAll(held);
				kelda::data::Item* partner = (rest.size() > 0 ? findItemDefinition(rest[0]) : nullptr);
				if (partner != nullptr)
				{
					image1->trySetImageByName(partner->imageName);
					this->comboTimer = comboHold;
					plus->fadeAlphaQueue(5.0f, 0.0f);
					// If something is still held, the partner slides onto the first image and
					// fades; that image keeps the old ingredient until the hold ends and
					// _updateComboFade sets the new one. With empty hands both images meet
					// halfway, for example at 70 for positions 20 and 120.
					if (ingredients.size() > 0)
					{
						image1->animateX(image1->getX(), this->comboPosition0.x - image1->getX(), 5.0f, Function::Sine, 0.0f, 0.25f, 0.15f);
						image1->fadeAlphaQueue(5.0f, comboHold);
					}
					else
					{
						float middle = (this->comboPosition1.x - this->comboPosition0.x) * 0.5f + this->comboPosition0.x;
						image0->animateX(image0->getX(), middle - image0->getX(), 5.0f, Function::Sine, 0.0f, 0.25f, 0.15f);
						image1->animateX(image1->getX(), middle - image1->getX(), 5.0f, Function::Sine, 0.0f, 0.25f, 0.15f);
						image0->update(0.0f);
					}
					image1->update(0.0f);
				}
			}
		}
		// The copies are renewed only when a change was handled, so one that arrives during the
		// hold is still seen as a change afterwards.
		this->lastIngredients = ingredients;
		this->lastIngredientNames.clear();
		for (kelda::game::Item* ingredient : ingredients)
		{
			this->lastIngredientNames.add(ingredient->dataName);
		}
		this->lastItems = state->items;
		return true;
	}

	void Dynamic::_updateComboFade()
	{
		kelda::GameState* state = kelda::currentGameState();
		vessaui::Dataset* dataset = this->dataset;
		vessaui::Object* combo = dataset->getObject(this->comboContainerName);
		vessaui::Object* image0 = dataset->getObject("image_combo_0");
		vessaui::Object* image1 = dataset->getObject("image_combo_1");
		vessaui::Object* plus = dataset->getObject("label_combo_plus");
		const darray<kelda::game::Item*>& ingredients = state->ingredients;
		if (ingredients.size() > 0)
		{
			plus->setAlpha(255);
			// A running fade is left to finish, so it is not restarted on each update. Ingredients
			// that arrive during a fade-out therefore get their fade-in once the container's
			// animation is over.
			if (!combo->hasDynamicAnimation() && combo->getAlpha() < 255)
			{
				combo->setAlpha(0);
				combo->fadeAlpha(255, 5.0f);
				image0->setPosition(this->comboPosition0);
				image1->setPosition(this->comboPosition1);
				clearImage(image0);
				clearImage(image1);
				plus->setAlpha(255);
			}
			for (int i = 0; i < ingredients.size(); ++i)
			{
				dstr name = this->_getComboImageBoxName(i);
				// Ingredients without a matching image box are skipped, so the list may be longer
				// than the display.
				auto* box = (dataset->hasObject(name) ? dynamic_cast<vessaui::ImageBox*>(dataset->getObject(name)) : nullptr);
				if (box != nullptr)
				{
					box->trySetImageByName(this->_getComboImageName(ingredients[i]));
				}
			}
		}
		else if (!combo->hasDynamicAnimation() && combo->getAlpha() != 0)
		{
			combo->setAlpha(255);
			combo->fadeAlpha(0, 5.0f);
			if (combo->isAwake())
			{
				combo->update(0.0f);
			}
			clearImage(image0);
			clearImage(image1);
		}
	}

	// Takes only records that have a target and leaves the others queued. They are gathered in a
	// separate list first, because the second loop removes entries from the original.
	void Dynamic::_startItemTransfers()
	{
		kelda::TempState* temp = kelda::currentTempState();
		if (temp == nullptr || !temp->hasItemAnimations())
		{
			return;
		}
		darray<kelda::TempState::ItemAnimation> records;
		for (const kelda::TempState::ItemAnimation& record : temp->itemAnimations)
		{
			if (record.target != nullptr)
			{
				records.add(record);
			}
		}
		for (const kelda::TempState::ItemAnimation& record : records)
		{
			// An equal record handled earlier in this loop may already have removed this one, so
			// duplicates start a single flight.
			if (temp->itemAnimations.has(record))
			{
				temp->itemAnimations.removeAll(record);
				this->_startItemTransfer(record);
			}
		}
	}

	void Dynamic::_startItemTransfer(const kelda::TempState::ItemAnimation& record)
	{
		kelda::data::Item* definition = findItemDefinition(record.itemName);
		if (record.target == nullptr || definition == nullptr)
		{
			return;
		}
		tarvos::game::MapObject* source = record.source;
		tarvos::game::MapObject* target = record.target;
		dstr imageName = definition->imageName;
		auto* generator = dynamic_cast<kelda::game::MapItemGenerator*>(source);
		if (generator != nullptr)
		{
			// The generator can have its own picture for the item, which then replaces the one
			// from the item definition.
			kelda::data::MapItemGenerator* generatorData = generator->mapItemGeneratorData;
			if (generatorData == nullptr && kelda::dataManager != nullptr)
			{
				generatorData = kelda::dataManager->findMapItemGenerator(generator->dataName);
			}
			kelda::data::MapItemGenerator::Item* entry = (generatorData != nullptr ? generatorData->findItem(record.itemName) : nullptr);
			if (entry != nullptr && entry->imageName != "")
			{
				imageName = entry->imageName;
			}
		}
		// Changed only in the fallback below, where the flying picture is that of the processor's
		// own item and has to land where the processor displays it.
		mvec2 endOffset;
		if (imageName == "")
		{
			auto* processor = dynamic_cast<kelda::game::MapItemProcessor*>(target);
			auto* mapItem = dynamic_cast<kelda::game::MapItem*>(target);
			if (processor != nullptr && processor->item != nullptr)
			{
				imageName = processor->item->getImageName();
				if (processor->mapItemProcessorData != nullptr)
				{
					endOffset = processor->mapItemProcessorData->processedItemDisplayOffset;
				}
			}
			else if (mapItem != nullptr)
			{
				imageName = mapItem->getImageName();
			}
		}
		vessaui::Dataset* dataset = this->dataset;
		vessaui::Object* templ = dataset->getObject("container_animation");
		vessaui::Object* clone = templ->cloneTree();
		// The clone and its image get generated names, so that several flights can exist beside
		// the template without sharing a name.
		clone->setName(vessa::generateName(clone->getName() + "_"));
		vessaui::ImageBox* image = nullptr;
		for (vessaui::Object* child : clone->getChildObjects())
		{
			if (child->getName() == "image_animation")
			{
				image = dynamic_cast<vessaui::ImageBox*>(child);
				child->setName(vessa::generateName(child->getName() + "_"));
			}
		}
		vessaui::Object* parent = dataset->getObject("container_item_animations");
		parent->registerChild(clone);
		clone->setVisible(true);
		// A clone without an image gets no animation, so _cleanUpItemTransfers removes it again.
		if (image == nullptr)
		{
			return;
		}
		if (image->getImageName() != imageName && image->trySetImageByName(imageName))
		{
			image->resizeToFitImage();
		}
		mvec2 imageSize = image->getSize();
		mvec2 start;
		if (source == nullptr || definition->recipe.size() > 0)
		{
			// A combination flies from the combo display.
			mrect box = dataset->getObject("image_combo_0")->getBoundingRect();
			// The midpoint between the two combo images, which is where they meet when the hands
			// are empty.
			start = (mvec2(box.x, box.y) + dataset->getObject("image_combo_1")->getDerivedPosition()) * 0.5f;
		}
		else
		{
			mvec2 position(source->getX(), source->getY());
			auto* processor = dynamic_cast<kelda::game::MapItemProcessor*>(source);
			if (processor != nullptr && processor->mapItemProcessorData != nullptr)
			{
				position += processor->mapItemProcessorData->processedItemDisplayOffset;
			}
			// Puts the image's bottom centre on the position: a source at (200, 300) and an image
			// of 64 by 48 give (168, 252). The end point is worked out the same way.
			mrect rect(std::trunc(position.x - imageSize.x * 0.5f), std::trunc(position.y - imageSize.y), source->getWidth(),
			           source->getHeight());
			rect = System::convertScreenRectToView(source->mapLayer, rect);
			start = mvec2(rect.x, rect.y);
		}
		mvec2 endPosition = mvec2(target->getX(), target->getY()) + endOffset;
		mrect endRect(std::trunc(endPosition.x - imageSize.x * 0.5f), std::trunc(endPosition.y - imageSize.y), target->getWidth(),
		              target->getHeight());
		endRect = System::convertScreenRectToView(target->mapLayer, endRect);
		// Both points are in view space so far, but the clone is positioned relative to its
		// parent.
		start = parent->transformToLocalSpace(start);
		mvec2 end = parent->transformToLocalSpace(mvec2(endRect.x, endRect.y));
		clone->setPosition(start);
		// The flight is split over two objects: the clone moves in a straight line while the image
		// inside it adds the hop, so the two vertical animations do not compete for one value.
		clone->animateX(start.x, end.x - start.x, 2.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
		clone->animateY(start.y, end.y - start.y, 2.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
		image->animateY(0.0f, -200.0f, 2.0f, Function::Sine, 0.0f, 0.5f, 0.0f);
		if (System::isMobileGuiMode())
		{
			image->setPivot(0.0f, 0.0f);
			// An item straight from a source keeps the small size throughout, while one from the
			// combo display starts at 1 and shrinks by 0.15625 to the same 0.84375.
			if (source != nullptr && definition->recipe.size() == 0)
			{
				image->setScale(0.84375f, 0.84375f);
			}
			else
			{
				image->setScale(1.0f, 1.0f);
				image->animateScale(1.0f, -0.15625f, 2.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
			}
		}
		if (clone->isAwake())
		{
			// Transfers start only with comboTimer at or below 0, so the time passed on is never
			// negative.
			clone->update(-this->comboTimer);
		}
		playOnce("item_jump");
	}

	void Dynamic::_cleanUpItemTransfers()
	{
		vessaui::Object* parent = this->dataset->getObject("container_item_animations");
		darray<vessaui::Object*> children = parent->getChildObjects();
		for (vessaui::Object* child : children)
		{
			// A flight is over once its clone has no animation left; the copied list allows
			// destroying children during the loop.
			if (!child->hasDynamicAnimation())
			{
				this->dataset->destroyObjects(child);
			}
		}
	}
} // namespace Menu::Game
