return
{
	function()
		self:moveTo(500, 700)
	end,

	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,

	function()
		local map = kelda.gameState.map
		local checkout = map.checkout
		if checkout ~= nil then
			self:turnToward(checkout)
			checkout:releaseActivationLock()
			if checkout.customer_single_queue:tryProcessCustomers(checkout) then
				local serve_time = checkout.serve_time
				if serve_time > 0.0 then
					self:startFrameAnimation(map.work_frame_animation_name)
					tarvos.actions.startWaiting(serve_time)
				end
				if kelda.game.Checkout.checkout_sound_name ~= '' then
					sonra.manager:play(kelda.game.Checkout.checkout_sound_name)
				end
				return
			end
		end
		self:startFrameAnimation(map.fail_frame_animation_name)
	end,

	function()
		if self:isFrameAnimationRunning(kelda.gameState.map.work_frame_animation_name) then
			self:stopFrameAnimation()
		end
	end,
}
