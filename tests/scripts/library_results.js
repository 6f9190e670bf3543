// What a library computes, as one line of JSON: `node library_results.js
// KIND FILE` loads FILE (lodash, moment or three's math bundle, minified or
// made readable) as a CommonJS module in a fresh global and writes the
// results of the library's own functions on fixed inputs. The same line
// for two versions of a file says that they compute the same.
'use strict';
const fs = require('fs');
const vm = require('vm');

const [kind, file] = process.argv.slice(2);

function load(path) {
  const module = {exports: {}};
  const context = vm.createContext({module, exports: module.exports});
  vm.runInContext(fs.readFileSync(path, 'utf8'), context, {filename: path});
  return module.exports;
}

// Numbers rounded so that a result prints the same wherever it was made.
function round(value) {
  return JSON.parse(JSON.stringify(value, (k, v) =>
    typeof v === 'number' ? Math.round(v * 1e9) / 1e9 : v));
}

const EXERCISES = {
  lodash(_) {
    const users = [
      {user: 'barney', age: 36, active: true, tags: ['a', 'b']},
      {user: 'fred', age: 40, active: false, tags: ['b']},
      {user: 'pebbles', age: 1, active: true, tags: []},
    ];
    const compiled = _.template('hello <%= user %>! <% _.forEach(tags, function(t) { %><li><%- t %></li><% }); %>');
    return {
      chunk: _.chunk(_.range(0, 11), 3),
      sorted: _.sortBy(users, ['age', 'user']).map((u) => u.user),
      grouped: _.groupBy([6.1, 4.2, 6.3], Math.floor),
      merged: _.merge({a: [{b: 2}, {d: 4}]}, {a: [{c: 3}, {e: 5}]}),
      cloned: _.cloneDeep({x: new Date(0), y: /a+/g, z: [1, {w: new Map([[1, 2]]).size}]}),
      template: compiled({user: 'fred<', tags: ['<b>', 'c']}),
      strings: [_.camelCase('Foo Bar'), _.kebabCase('fooBar'), _.snakeCase('--FOO-BAR--'),
        _.startCase('__foo_bar__'), _.pad('abc', 8, '_-'), _.escape('<a href="x">&</a>'),
        _.words('fred, barney, & pebbles'), _.truncate('hi-diddly-ho there, neighborino', {length: 24, separator: /,? +/})],
      sets: [_.union([2], [1, 2]), _.intersectionBy([2.1, 1.2], [2.3, 3.4], Math.floor),
        _.differenceWith([{x: 1}, {x: 2}], [{x: 1}], _.isEqual), _.uniqBy([2.1, 1.2, 2.3], Math.floor)],
      equal: [_.isEqual({a: [1, {b: 2}]}, {a: [1, {b: 2}]}), _.isEqual([1, 2], [2, 1]), _.isMatch({a: 1, b: 2}, {b: 2})],
      chain: _.chain(users).filter('active').map((u) => u.user + u.age).join('|').value(),
      numbers: [_.clamp(-10, -5, 5), _.inRange(3, 2, 4), _.round(4.006, 2), _.sum([4, 2, 8, 6]), _.meanBy([{n: 4}, {n: 2}], 'n')],
      paths: [_.get({a: [{b: {c: 3}}]}, 'a[0].b.c'), _.set({}, 'x[0].y.z', 5), _.has({a: {b: 2}}, ['a', 'b'])],
      memo: (() => { let calls = 0; const f = _.memoize((n) => { calls++; return n * 2; }); f(2); f(2); f(3); return calls; })(),
      curry: _.curry((a, b, c) => [a, b, c])(1)(2)(3),
      zip: _.zipObjectDeep(['a.b[0].c', 'a.b[1].d'], [1, 2]),
      flat: [_.flattenDeep([1, [2, [3, [4]], 5]]), _.fromPairs([['a', 1], ['b', 2]]), _.invert({a: 1, b: 2, c: 1})],
    };
  },
  moment(moment) {
    const at = moment.utc(1318781876406);
    return {
      formats: ['LLLL', 'dddd, MMMM Do YYYY, h:mm:ss a', 'YYYY-[W]WW-E', 'Qo [quarter] YY', 'x X', 'DDDD'].map((f) => at.format(f)),
      parsed: [moment.utc('2010-10-20 4:30', 'YYYY-MM-DD HH:mm').valueOf(),
        moment.utc('12-25-1995', ['MM-DD-YYYY', 'YYYY-MM-DD']).toISOString(),
        moment.utc('2013-02-08T09:30:26.123+07:00').toISOString(),
        moment.utc('not a date', 'YYYY-MM-DD', true).isValid()],
      maths: [at.clone().add(7, 'days').subtract(1, 'months').toISOString(),
        at.clone().startOf('isoWeek').toISOString(), at.clone().endOf('quarter').toISOString(),
        moment.utc([2007, 0, 29]).diff(moment.utc([2007, 0, 28]), 'days'),
        moment.utc([2016, 1, 29]).add(1, 'year').format('YYYY-MM-DD'),
        at.isBetween(moment.utc(0), moment.utc(2e12)), at.daysInMonth(), at.isoWeeksInYear()],
      relative: [at.from(at.clone().add(3, 'hours')), at.to(at.clone().subtract(2, 'years')),
        moment.duration(123456789).humanize(), moment.duration('P1Y2M3DT4H5M6S').asHours(),
        moment.duration(90, 'minutes').toISOString()],
      locale: [moment.locale(), moment.localeData().months().join(','), moment.weekdaysShort()],
      calendar: at.calendar(at.clone().add(1, 'day')),
      invalid: [moment.utc('2010-13-40', 'YYYY-MM-DD').invalidAt(), moment.utc(NaN).format()],
    };
  },
  three(THREE) {
    const q = new THREE.Quaternion().setFromEuler(new THREE.Euler(0.3, -1.1, 2.4, 'ZXY'));
    const m = new THREE.Matrix4().compose(new THREE.Vector3(1, -2, 3), q, new THREE.Vector3(2, 0.5, 1.5));
    const inverse = m.clone().invert();
    const position = new THREE.Vector3(), quaternion = new THREE.Quaternion(), scale = new THREE.Vector3();
    m.decompose(position, quaternion, scale);
    const box = new THREE.Box3().setFromPoints([new THREE.Vector3(-1, 2, 0), new THREE.Vector3(3, -4, 5), new THREE.Vector3(0.5, 0.5, -2)]);
    const sphere = box.getBoundingSphere(new THREE.Sphere());
    const ray = new THREE.Ray(new THREE.Vector3(-10, 0, 0), new THREE.Vector3(1, 0.05, 0.02).normalize());
    const color = new THREE.Color('hsl(210, 60%, 40%)');
    const curve = new THREE.CubicBezierCurve3(new THREE.Vector3(0, 0, 0), new THREE.Vector3(1, 3, 0), new THREE.Vector3(4, -1, 2), new THREE.Vector3(5, 5, 5));
    const plane = new THREE.Plane().setFromCoplanarPoints(new THREE.Vector3(1, 0, 0), new THREE.Vector3(0, 1, 0), new THREE.Vector3(0, 0, 1));
    return round({
      matrix: m.elements, inverse: inverse.elements, determinant: m.determinant(),
      decomposed: [position.toArray(), quaternion.toArray(), scale.toArray()],
      slerp: q.clone().slerp(new THREE.Quaternion(), 0.25).toArray(),
      euler: new THREE.Euler().setFromQuaternion(q, 'YXZ').toArray(),
      box: [box.min.toArray(), box.max.toArray(), box.getSize(new THREE.Vector3()).toArray()],
      sphere: [sphere.center.toArray(), sphere.radius],
      hit: ray.intersectBox(box, new THREE.Vector3()), distance: ray.distanceToPoint(new THREE.Vector3(0, 3, 1)),
      color: [color.getHex(), color.getHexString(), color.getStyle(), color.clone().lerp(new THREE.Color(0xff0000), 0.3).toArray()],
      curve: curve.getPoints(6).map((p) => p.toArray()), length: curve.getLength(),
      plane: [plane.normal.toArray(), plane.constant, plane.distanceToPoint(new THREE.Vector3(2, 2, 2))],
      spherical: new THREE.Spherical().setFromVector3(new THREE.Vector3(1, 2, 3)),
      math: [THREE.MathUtils.smoothstep(0.3, 0, 1), THREE.MathUtils.euclideanModulo(-7, 3), THREE.MathUtils.radToDeg(1), THREE.MathUtils.isPowerOfTwo(64)],
      triangle: new THREE.Triangle(new THREE.Vector3(0, 0, 0), new THREE.Vector3(4, 0, 0), new THREE.Vector3(0, 3, 0)).getArea(),
    });
  },
};

process.stdout.write(JSON.stringify(EXERCISES[kind](load(file))));
