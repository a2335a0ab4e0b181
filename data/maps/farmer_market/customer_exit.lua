-- A guest who has paid leaves by the lane they came in by, then on down the road.
return
{
	function()
		self:moveTo(1600, 880)
	end,
	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,
}
