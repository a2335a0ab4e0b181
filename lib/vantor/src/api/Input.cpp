/*
 * Gives Lua the input recorder's queries, its move vector and its state names, working on the
 * Input object the script calls. Field access goes through __index and __newindex to the property
 * rows, and named calls go to the method rows. Key and mouse queries share one helper that turns
 * an optional number into a key; the mouse queries also have a form without a key, chosen by the
 * argument count. Registration publishes both tables and has to run before scripts use the class.
 */
#include "vantor/Input.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"
#include "vessa/Key.h"
#include "vessaui/vessaui.h"

// The Lua class "vantor.Input": the recorder's per-frame questions, its move vector and its input states.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<Input>;
		using C = bindra::Call<M>;

		// Scripts receive plain integer codes in list order. The array is built anew on each read,
		// so changing it in a script does not change the recorder's keys.
		void pushKeys(C& c, const darray<vessa::Key>& keys)
		{
			darray<int> codes;
			for (const vessa::Key& key : keys)
			{
				codes.add(key.value);
			}
			c.pushInts(codes);
		}

		// Stores straight into the data member without a setter, so the number takes effect
		// exactly as given, apart from narrowing to float.
		template <float Input::*field> bool writeFloat(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			c.receiver()->*field = (float)c.number(2);
			return true;
		}

		template <float Input::*field> void readFloat(C& c)
		{
			c.pushNumber(c.receiver()->*field);
		}

		// The optional key code, truncated; code 0 when it is missing, and for codes no key has.
		vessa::Key keyArgument(C& c)
		{
			return vessa::Key::fromInt(c.count() >= 1 ? c.integer(1) : 0);
		}

		// The cursor position comes from the UI library and not from the receiver, so it does not
		// depend on which Input object is asked.
		constexpr bindra::PropertyRow<M> properties[] = {
		    {"move_vector", [](C& c) { c.pushVector(c.receiver()->getMoveVector()); },
		     [](C& c)
		     {
			     // The value must be an mvec2 value object of full size; anything else gives null
			     // and so the error of the property write.
			     const auto* vector = static_cast<const mvec2*>(
			         bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Wrap, "mvec2", sizeof(mvec2)));
			     if (vector == nullptr)
			     {
				     return false;
			     }
			     // Goes through the setter, unlike the two float properties, which write their
			     // fields directly.
			     c.receiver()->setMoveVector(*vector);
			     return true;
		     }},
		    {"cursor_position", [](C& c) { c.pushVector(vessaui::getCursorPosition()); }, nullptr},
		    {"dampening_factor", &readFloat<&Input::dampeningFactor>, &writeFloat<&Input::dampeningFactor>},
		    {"max_move_vector", &readFloat<&Input::maxMoveVector>, &writeFloat<&Input::maxMoveVector>},
		    {"confirm_keys", [](C& c) { pushKeys(c, c.receiver()->getConfirmKeys()); }, nullptr},
		    {"cancel_keys", [](C& c) { pushKeys(c, c.receiver()->getCancelKeys()); }, nullptr},
		    {"current_state", [](C& c) { c.pushString(c.receiver()->getCurrentState()); }, nullptr},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString("<" + c.receiver()->getLuaClassName() + ">"); }},
		};

		// The count list "01" makes the key optional. Without it a mouse query calls the overload
		// that takes no key, while a key query still goes through keyArgument and asks about code
		// 0.
		constexpr bindra::Row<M> methods[] = {
		    {"reset", "", nullptr,
		     [](C& c)
		     {
			     // Both parts are also callable alone, so a script can clear the input without
			     // calling resetState.
			     c.receiver()->resetInput();
			     c.receiver()->resetState();
		     }},
		    {"resetInput", "", nullptr, [](C& c) { c.receiver()->resetInput(); }},
		    {"resetMoveVector", "", nullptr, [](C& c) { c.receiver()->resetMoveVector(); }},
		    {"isMouseTriggered", "n", "01",
		     [](C& c) { c.pushBool(c.count() == 0 ? c.receiver()->isMouseTriggered() : c.receiver()->isMouseTriggered(keyArgument(c))); }},
		    {"isMousePressed", "n", "01",
		     [](C& c) { c.pushBool(c.count() == 0 ? c.receiver()->isMousePressed() : c.receiver()->isMousePressed(keyArgument(c))); }},
		    {"isMouseReleased", "n", "01",
		     [](C& c) { c.pushBool(c.count() == 0 ? c.receiver()->isMouseReleased() : c.receiver()->isMouseReleased(keyArgument(c))); }},
		    {"getMouseActivateCount", "n", "01",
		     [](C& c) {
			     // Both branches must yield a common number type, as the conditional is evaluated
			     // before the push.
			     c.pushNumber(c.count() == 0 ? c.receiver()->getMouseActivateCount() : c.receiver()->getMouseActivateCount(keyArgument(c)));
		     }},
		    {"isKeyTriggered", "n", "01", [](C& c) { c.pushBool(c.receiver()->isKeyTriggered(keyArgument(c))); }},
		    {"isKeyPressed", "n", "01", [](C& c) { c.pushBool(c.receiver()->isKeyPressed(keyArgument(c))); }},
		    {"isKeyReleased", "n", "01", [](C& c) { c.pushBool(c.receiver()->isKeyReleased(keyArgument(c))); }},
		    {"getKeyActivateCount", "n", "01", [](C& c) { c.pushNumber(c.receiver()->getKeyActivateCount(keyArgument(c))); }},
		    {"addState", "s", nullptr, [](C& c) { c.receiver()->addState(c.string(1)); }},
		    // The argument is required but not consulted: the top state goes.
		    {"removeState", "s", nullptr, [](C& c) { c.pushString(c.receiver()->removeState()); }},
		    {"resetState", "s", nullptr, [](C& c) { c.receiver()->resetState(); }},
		};
	} // namespace

	void registerInputClass()
	{
		// The class has to be open while the rows are added, so endTable comes last. The address
		// of inputClass serves as the template argument that names the class.
		bindra::declareClass(inputClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &inputClass>();
		bindra::registerRows<M, methods, std::size(methods), &inputClass>();
		bindra::endTable();
	}
} // namespace vantor::api
