return
{
	function()
		self:moveTo(200, 600)
	end,

	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,

	function()
		local map = kelda.gameState.map
		local customer = map:getMapObject('g\'0\\')
		if customer ~= nil then
			self:turnToward(customer)
			customer:releaseActivationLock()
			if customer:tryServe() then
				local serve_time = customer.serve_time
				if serve_time > 0.0 then
					self:startFrameAnimation(map.work_frame_animation_name)
					tarvos.actions.startWaiting(serve_time)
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
