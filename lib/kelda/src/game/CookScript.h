#pragma once

#include <string>

#include "dorvik/String.h"
#include "ludra/Position2.h"
#include "tarvos/ScriptBuilder.h"

// Pieces of the scripts the cook runs when the player sends him somewhere: each writes the same Lua text
// the stations, customers, seats and the checkout used to spell out alike.
namespace kelda::game::cookScript
{
	// Walks to the place and waits there until he stands: two actions.
	inline void walkTo(tarvos::ScriptBuilder& builder, const ludra::Position2& position)
	{
		builder.lines.add(dorvik::format("self:moveTo(%d, %d)", position.x, position.y));
		builder.newAction();
		builder.lines.add("tarvos.actions.waitWhile(self:isMoving())");
		builder.newAction();
	}

	// Works for the serve time of `source` (a Lua name), the block `depth` tabs deep.
	inline void workForServeTime(tarvos::ScriptBuilder& builder, const dstr& source, int depth)
	{
		const dstr tabs(std::string((size_t)depth, '\t'));
		builder.lines.add(tabs + "local serve_time = " + source + ".serve_time");
		builder.lines.add(tabs + "if serve_time > 0.0 then");
		builder.lines.add(tabs + "\tself:startFrameAnimation(map.work_frame_animation_name)");
		builder.lines.add(tabs + "\ttarvos.actions.startWaiting(serve_time)");
		builder.lines.add(tabs + "end");
	}

	// Reached only when nothing was served: the fail animation; then, in an action of its own, the work
	// animation stopped once the wait is over.
	inline void failOrStopWork(tarvos::ScriptBuilder& builder)
	{
		builder.lines.add("self:startFrameAnimation(map.fail_frame_animation_name)");
		builder.newAction();
		builder.lines.add("if self:isFrameAnimationRunning(kelda.gameState.map.work_frame_animation_name) then");
		builder.lines.add("\tself:stopFrameAnimation()");
		builder.lines.add("end");
		builder.newAction();
	}
} // namespace kelda::game::cookScript
