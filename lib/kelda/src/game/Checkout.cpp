/*
 * Runs the checkout on the map: a click that the base class does not handle becomes a Lua script
 * queued on the player. The script walks the player over, asks the single queue to process its
 * customers, and then plays either the work or the fail animation. Settings such as the serve time
 * come from a data object that is found again by name.
 */
#include "kelda/game/Checkout.h"

#include "Registrar.h"
#include "dorvik/Log.h"
#include "game/CookScript.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/LuaText.h"
#include "kelda/data/Checkout.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/SequenceScript.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::Checkout", &Checkout::_create);
	} // namespace

	dstr Checkout::checkoutSoundName;

	Checkout::~Checkout() = default;

	strova::Serializable* Checkout::_create()
	{
		return new Checkout();
	}

	darray<strova::Variable*> Checkout::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_VARIABLE(customerSingleQueueName));
		return variables;
	}

	void Checkout::setCustomerSingleQueue(CustomerSingleQueue* queue)
	{
		this->customerSingleQueue = queue;
		// The name is the part getVariables() lists, so it has to follow the pointer; a null queue
		// clears both.
		this->customerSingleQueueName = queue != nullptr ? queue->dataName : dstr();
	}

	float Checkout::getServeTime() const
	{
		// With 0 the activation script skips the work animation and the wait.
		return this->checkoutData != nullptr ? this->checkoutData->serveTime : 0.0f;
	}

	void Checkout::_setDefinition(tarvos::data::MapObject* definition)
	{
		this->checkoutData = dynamic_cast<data::Checkout*>(definition);
		// Passes on the cast result, so a definition of another type reaches the base as null too.
		Interactable::_setDefinition(this->checkoutData);
	}

	void Checkout::_resolveDataObject()
	{
		// The definition is set before the references are updated; without a dataLookup it is
		// cleared rather than left pointing at old data.
		this->_setDefinition(dataLookup != nullptr ? dataLookup->findCheckout(this->dataName) : nullptr);
		this->_updateReferences();
	}

	dstr Checkout::makeActivationScript() const
	{
		const ludra::Position2 position = this->getActivationMapPosition();
		tarvos::ScriptBuilder builder;
		cookScript::walkTo(builder, position);
		builder.lines.add("local map = kelda.gameState.map");
		builder.lines.add("local checkout = map.checkout");
		// Looked up when the script runs, not when it is written, as the player has walked in
		// between.
		builder.lines.add("if checkout ~= nil then");
		builder.lines.add("\tself:turnToward(checkout)");
		builder.lines.add("\tcheckout:releaseActivationLock()");
		builder.lines.add("\tif checkout.customer_single_queue:tryProcessCustomers(checkout) then");
		cookScript::workForServeTime(builder, "checkout", 2);
		builder.lines.add("\t\tif kelda.game.Checkout.checkout_sound_name ~= '' then");
		builder.lines.add("\t\t\tsonra.manager:play(kelda.game.Checkout.checkout_sound_name)");
		builder.lines.add("\t\tend");
		// Leaves this action before the fail animation that failOrStopWork() adds next; the action
		// after it still stops the work animation.
		builder.lines.add("\t\treturn");
		builder.lines.add("\tend");
		builder.lines.add("end");
		cookScript::failOrStopWork(builder);
		return builder.getText();
	}

	bool Checkout::_activate()
	{
		// The base goes first; if it handles the click, no visit is queued.
		if (Interactable::_activate())
		{
			return true;
		}
		// Without a line the visit's script would call into nil every time the checkout is clicked.
		if (this->customerSingleQueue == nullptr)
		{
			dlog::errorf(logTag, "Checkout '%s' cannot be activated, it has no CustomerSingleQueue!", this->id.c_str());
			return false;
		}
		GameState* state = currentGameState();
		auto* map = state != nullptr ? dynamic_cast<Map*>(state->map) : nullptr;
		tarvos::game::MapObject* player = map != nullptr ? map->player : nullptr;
		if (player == nullptr || player->interpreter == nullptr)
		{
			dlog::errorf(logTag, "Checkout '%s' cannot be activated, the map has no player!", this->id.c_str());
			return false;
		}
		auto* script = new tarvos::SequenceScript();
		// The script text is fixed here, including the position to walk to.
		script->setRawScript(this->makeActivationScript());
		player->interpreter->addScript(script);
		return true;
	}
} // namespace kelda::game
