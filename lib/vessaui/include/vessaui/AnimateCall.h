#pragma once

#include <type_traits>

#include "dorvik/Log.h"
#include "vessaui/Animator.h"

namespace vessaui
{
	// A script's animate… call, whose arguments after the receiver are offset, amplitude, speed[, function
	// number[, periodStart[, periodLength[, delay]]]], handed to the object's builder. A function number that
	// names no function is logged with the library's tag and makes no animator (null); integer reads that
	// number as the library reads integers.
	template <class R, class O, class Call>
	R* animateFromCall(Call& c, O* object, R* (O::*animate)(float, float, float, const Animator::AnimationFunction&, float, float, float),
	                   std::type_identity_t<int (*)(Call& c, int index)> integer, const dstr& logTag)
	{
		using Function = Animator::AnimationFunction;
		const float offset = (float)c.number(1);
		const float amplitude = (float)c.number(2);
		const float speed = (float)c.number(3);
		Function function = Function::Linear;
		if (c.count() >= 4)
		{
			const int number = integer(c, 4);
			if (!Function::getValues().hasKey(number))
			{
				dlog::errorf(logTag, "Cannot use animation_function '%d', it does not exist!", number);
				return nullptr;
			}
			function = Function(number);
		}
		const float periodStart = (float)c.number(5, 0.0);
		const float periodLength = (float)c.number(6, 1.0);
		const float delay = (float)c.number(7, 0.0);
		return (object->*animate)(offset, amplitude, speed, function, periodStart, periodLength, delay);
	}

	// The same with the function number read by the call's own integer conversion.
	template <class R, class O, class Call>
	R* animateFromCall(Call& c, O* object, R* (O::*animate)(float, float, float, const Animator::AnimationFunction&, float, float, float),
	                   const dstr& logTag)
	{
		return animateFromCall(c, object, animate, [](Call& call, int index) { return call.integer(index); }, logTag);
	}
} // namespace vessaui
