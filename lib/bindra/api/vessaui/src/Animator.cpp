#include "vessaui/Animator.h"

#include "bindra/Rows.h"
#include "bindra_vessaui/api.h"

// The Lua class "vessaui.Animator": the node functions plus expiry and restart.
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using C = bindra::Call<WeakMethod<Animator>>;

		const char* const className = animatorClass;

		constexpr bindra::Row<WeakMethod<Animator>> rows[] = {
		    {"isExpired", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isExpired()); }},
		    {"reset", "", nullptr, [](C& c) { c.receiver()->reset(); }},
		};
	} // namespace

	void registerAnimatorClass()
	{
		bindra::declareWeakClass(animatorClass, baseObjectClass);
		bindra::registerRows<WeakMethod<Animator>, rows, std::size(rows), &className>();
		bindra::endTable();
	}
} // namespace vessaui::api
