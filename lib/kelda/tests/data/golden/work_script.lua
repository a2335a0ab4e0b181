return
{
	function()
		self:moveTo(3, 4)
	end,

	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,

	function()
		local map = kelda.gameState.map
		local map_item_object = map:getMapObject('crate')
		if map_item_object ~= nil then
			self:turnToward(map_item_object)
			map_item_object:releaseActivationLock()
			local result = map_item_object:prepareExecute()
			if result == kelda.game.MapItemBase.ExecuteResult.Ok then
				local work_time = map_item_object.work_time
				if work_time > 0.0 then
					self:startFrameAnimation(map.work_frame_animation_name)
					tarvos.actions.startWaiting(work_time)
				end
				return
			end
			if result == kelda.game.MapItemBase.ExecuteResult.InventoryFull then
				self:startFrameAnimation(map.inventory_full_frame_animation_name)
				return
			end
		end
		self:startFrameAnimation(map.fail_frame_animation_name)
	end,

	function()
		local map = kelda.gameState.map
		local map_item_object = map:getMapObject('crate')
		if map_item_object ~= nil then
			if not map_item_object:isContinuous() and self:isFrameAnimationRunning(map.work_frame_animation_name) then
				self:stopFrameAnimation()
			end
			map_item_object:execute()
		end
	end,
}
